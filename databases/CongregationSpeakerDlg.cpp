/*
 * Adds or edits one speaker of a congregation, with talks, notes, a link and the dates on which he
 * is not available. The record is held in m_form: OnInitDialog fills it from the library and
 * WriteControls shows it, while Store reads the controls back and hands it to ApplySpeaker. Talks
 * can be ticked or typed as numbers, and the two views are brought together by OnTalkChecked and
 * OnUpdateList. m_bLoading marks changes made by the program so that they are not taken for input.
 * The helpers for the date list work on any check list box, so they need no dialog.
 */
#include "databases/CongregationSpeakerDlg.h"

#include "databases/CongregationLinkDlg.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "databases/PublisherImportDialogs.h"
#include "databases/core/DatabaseOptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageRouting.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

#include <set>
#include <utility>

namespace {

constexpr UINT IDS_SPK_NO_NAME = 6376;
constexpr UINT IDS_SPK_EXISTS = 6377;
constexpr UINT IDS_SPK_NOT_FOUND = 6378;
constexpr UINT IDS_SPK_NOT_ADDED = 6379;
// This text and IDS_SPK_NOT_SAVED are used as format patterns with one string; the other texts are
// shown as they are.
constexpr UINT IDS_SPK_INVALID_TALK = 7202;
constexpr UINT IDS_SPK_INVALID_TITLE = 7205;
constexpr UINT IDS_SPK_INVALID_TEXT = 7206;
constexpr UINT IDS_SPK_NOT_SAVED = 47122;
constexpr UINT IDS_SPK_HISTORY = 47123;

// The talk search's arrows: every press is a search step, up (+1) or down (-1), also at either
// end of the range, where a spin box would neither move nor tell. The position is set by the search.
class CSearchSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    std::function<void(int)> m_onArrow;

protected:
    StepEnabled stepEnabled() const override { return isEnabled() ? StepUpEnabled | StepDownEnabled : StepNone; }
    // The base method is not called, so an arrow never changes the value by itself. OnSearchStep
    // sets it when it has found a row.
    void stepBy(int steps) override
    {
        if (m_onArrow)
            m_onArrow(steps);
    }
};

// Empty until SetAvailabilityRangePrompt fills it; as long as it is empty the real range dialog is
// shown.
AvailabilityRangePrompt& SpeakerRangePrompt()
{
    static AvailabilityRangePrompt prompt;
    return prompt;
}

IToolsLibraryPtr& SpeakerLibrary()
{
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

// Gives the first and last key as the bounds of the date window, which relies on the keys being in
// ascending order: 5, 12, 19 gives 5 and 19. Without keys both bounds are 0.
std::pair<int, int> SpeakerWindowKeys(const std::vector<int>& keys)
{
    return keys.empty() ? std::pair{0, 0} : std::pair{keys.front(), keys.back()};
}

}  // namespace

// Makes one row for each date key from today's window. A tick means available, and the key is
// stored as item data so that the other helpers never have to read the formatted date. Signals are
// blocked because filling is no user input.
void FillAvailabilityDates(DarkModeTools::CDarkModeCheckListBox& list)
{
    const QSignalBlocker block(&list);
    list.ResetContent();
    const CString format = AvailabilityDateFormat();
    for (int key : AvailabilityDateKeys(COleDateTime::GetCurrentTime())) {
        const int index = list.AddString(FormatDateForLanguage(KeyToDate(key), format));
        list.SetItemData(index, static_cast<DWORD_PTR>(key));
        list.SetCheck(index, 1);
    }
}

// Sets every row, so an empty map ticks the whole list; the Reset button uses it that way. Keys in
// the map that have no row are ignored.
void ApplyUnavailableDates(const std::map<int, COleDateTime>& unavailable, DarkModeTools::CDarkModeCheckListBox& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        list.SetCheck(i, unavailable.count(static_cast<int>(list.GetItemData(i))) ? 0 : 1);
}

// The reverse of ApplyUnavailableDates. The map is emptied first, so afterwards it speaks only for
// the dates that have a row in the list.
void CollectUnavailableDates(const DarkModeTools::CDarkModeCheckListBox& list, std::map<int, COleDateTime>& unavailable)
{
    unavailable.clear();
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetCheck(i) == 0) {
            const int key = static_cast<int>(list.GetItemData(i));
            unavailable[key] = KeyToDate(key);
        }
    }
}

bool SetAvailabilityByDateRange(QWidget* owner, DarkModeTools::CDarkModeCheckListBox& list)
{
    COleDateTime from = COleDateTime::GetCurrentTime();
    COleDateTime to = from;
    // The defaults, today for both ends and not available, are what the prompt receives.
    bool notAvailable = true;
    if (SpeakerRangePrompt()) {
        if (!SpeakerRangePrompt()(owner, from, to, notAvailable))
            return false;
    } else {
        CBroDateRangeDlg range(owner);
        if (range.DoModal() != IDOK)
            return false;
        int flag = 1;
        range.GetRange(from, to, flag);
        notAvailable = flag != 0;
    }
    std::vector<int> keys;
    keys.reserve(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(static_cast<int>(list.GetItemData(i)));
    // The keys in the range are put into a set, so each row needs only a lookup by its item data.
    const std::vector<int> inRange = AvailabilityKeysInRange(keys, from, to);
    const std::set<int> wanted(inRange.begin(), inRange.end());
    const int check = notAvailable ? 0 : 1;
    bool changed = false;
    for (int i = 0; i < list.GetCount(); ++i) {
        // Only a tick that really changes counts. With rows 5, 12 and 19, a range over the last
        // two and 12 already unticked, just 19 is changed and the result is true; a second run
        // returns false.
        if (wanted.count(static_cast<int>(list.GetItemData(i))) && list.GetCheck(i) != check) {
            list.SetCheck(i, check);
            changed = true;
        }
    }
    return changed;
}

void SetAvailabilityRangePrompt(AvailabilityRangePrompt prompt)
{
    SpeakerRangePrompt() = std::move(prompt);
}

// --- The dialog -------------------------------------------------------------------------------------

CCongregationSpeakerDlg::CCongregationSpeakerDlg(QWidget* parent) : CDarkModeDialogEx(SpeakerDialogTemplate(), parent)
{
    SetHelpTopic(u"hlvn-congdb-manage-speakers.html");
    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_SPK_HELP, [this] { OnHelp(); });
    map.OnCommand(IDC_SPK_APPLY, [this] { OnOK(); });
    map.OnCommand(ID_SPK_APPLY_AND_ADD, [this] { ApplyAndAdd(); });
    map.OnCommand(IDC_SPK_DATE_RANGE, [this] {
        if (auto* dates = Dates())
            SetAvailabilityByDateRange(this, *dates);
    });
    map.OnCommand(IDC_SPK_RESET, [this] {
        if (auto* dates = Dates())
            ApplyUnavailableDates({}, *dates);
    });
    // The list of dates is enabled or disabled at once, while its ticks are kept.
    map.OnCommand(IDC_SPK_NOT_AVAILABLE, [this] {
        ReadControls();
        UpdateAvailabilityEnabled();
    });
    map.OnCommand(IDC_SPK_UPDATE_LIST, [this] { OnUpdateList(); });
    map.OnControl(CLBN_CHKCHANGE, IDC_SPK_TALKS, [this] { OnTalkChecked(); });
    // Text written by the program is ignored; only typing makes the talk list out of date and so
    // enables Update List.
    map.OnControl(EN_CHANGE, IDC_SPK_TALK_NUMBERS, [this] {
        if (!m_bLoading)
            GetDlgItem(IDC_SPK_UPDATE_LIST)->setEnabled(true);
    });
    map.OnControl(EN_CHANGE, IDC_SPK_SEARCH, [this] { OnSearchText(); });
    map.OnCommand(ID_VIEW_REPORT_VIEWER, [this] {
        CDatabaseReportViewerDlg viewer(this);
        viewer.m_nReportKind = CongDB;
        viewer.DoModal();
    });
}

// Replaces three controls of the template by widgets with behaviour of their own and leaves the
// rest to the base class. Their callbacks capture this, so the widgets must not outlive the
// dialog.
QWidget* CCongregationSpeakerDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_SPK_LINK) {
        m_pLinkButton = CreateLinkButton(control, parent, [this](UINT command) { OnLinkCommand(command); });
        return m_pLinkButton;
    }
    if (control.id == IDC_SPK_SEARCH_SPIN) {
        auto* spin = new CSearchSpin(parent);
        spin->m_onArrow = [this](int delta) { OnSearchStep(delta); };
        return spin;
    }
    if (control.id == IDC_SPK_APPLY) {
        auto* button = new QToolButton(parent);
        button->setText(QString::fromUtf8(control.caption));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(button);
        // Qt takes a single ampersand as a shortcut mark, so two are needed to show one.
        QAction* action = menu->addAction(QStringLiteral("Apply && Add"));
        // Sent as a command, so it takes the same way through the message map as the other
        // commands.
        connect(action, &QAction::triggered, this, [this] { OnCommand(ID_SPK_APPLY_AND_ADD); });
        button->setMenu(menu);
        return button;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

DarkModeTools::CDarkModeCheckListBox* CCongregationSpeakerDlg::Dates() const
{
    return GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_SPK_DATES);
}

DarkModeTools::CDarkModeCheckListBox* CCongregationSpeakerDlg::Talks() const
{
    return GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_SPK_TALKS);
}

BOOL CCongregationSpeakerDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // Stays set until the end of the method, so none of the writes below is taken for input.
    m_bLoading = true;
    auto* bar = new QMenuBar;
    QMenu* view = bar->addMenu(QStringLiteral("View"));
    view->addAction(CreateCommandAction(CString(u"Report Viewer"), ID_VIEW_REPORT_VIEWER, view));
    SetMenu(bar);
    if (auto* picture = GetDlgItemAs<QLabel>(IDC_SPK_SEARCH_PICTURE)) {
        picture->setPixmap(QPixmap::fromImage(LoadPngBitmap(IsDarkModeObject() ? 25076 : 25075))
                               .scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    m_titles = LoadSpeakerTalkTitles();
    if (auto* dates = Dates())
        FillAvailabilityDates(*dates);
    // The same keys as the rows of the date list. Their bounds are passed on both when the speaker
    // is read and when he is stored.
    m_dateKeys = AvailabilityDateKeys(COleDateTime::GetCurrentTime());
    // The filter sees key presses before the edit does, which lets eventFilter hold back
    // characters that do not fit.
    if (auto* numbers = GetDlgItemAs<QLineEdit>(IDC_SPK_TALK_NUMBERS))
        numbers->installEventFilter(this);

    m_form = SpeakerForm();
    if (m_bEditMode) {
        // Remembers the name under which the speaker is stored. The user may change m_form.name,
        // and ApplySpeaker gets both to tell a rename.
        m_strLoadedName = m_strName;
        ToolsLib::SpeakerPtr speaker;
        ToolsGetSpeaker(SpeakerLibrary(), m_strCongregation, m_strName, speaker);
        // If the library does not return the speaker, the form stays empty apart from the name.
        if (speaker) {
            const auto [first, last] = SpeakerWindowKeys(m_dateKeys);
            ReadSpeakerForm(*speaker, first, last, m_form);
        }
    }
    m_form.name = m_strName;
    // The talk list has to be filled before WriteControls, which builds the text of the talk
    // numbers from its ticks.
    FillTalkList(m_form.talks);
    WriteControls();

    CStringArray labels;
    GetMemoLabels(CString(u"Speaker"), labels);
    // The first five labels go to the consecutive caption ids and the sixth to the notes caption:
    // label 2 is IDC_SPK_MEMO_CAPTION1 + 2, label 5 is IDC_SPK_NOTES_CAPTION. Missing labels leave
    // the captions of the template.
    for (int i = 0; i < 6 && i < labels.GetSize(); ++i)
        SetDlgItemText(i < 5 ? IDC_SPK_MEMO_CAPTION1 + i : IDC_SPK_NOTES_CAPTION, labels[i]);
    if (auto* spin = GetDlgItemAs<QSpinBox>(IDC_SPK_SEARCH_SPIN)) {
        // The value is a row of the talk list; an empty list gives the range 0 to 0 instead of an
        // upper bound of -1. The arrows stay disabled until there is a text to search for.
        spin->setRange(0, std::max(0, Talks()->GetCount() - 1));
        spin->setEnabled(false);
        // Arrows only: the position is the talk list's selection, not a number to read.
        if (auto* text = spin->findChild<QLineEdit*>())
            text->hide();
    }
    GetDlgItem(IDC_SPK_UPDATE_LIST)->setEnabled(false);
    m_bLoading = false;
    return TRUE;
}

// Rebuilds all rows from the titles and the speaker's talks. Signals are blocked, as each SetCheck
// would otherwise reach OnTalkChecked and rewrite the numbers from a half-filled list.
void CCongregationSpeakerDlg::FillTalkList(const std::map<int, bool>& speakerTalks)
{
    auto* talks = Talks();
    const QSignalBlocker block(talks);
    talks->ResetContent();
    for (const SpeakerTalkEntry& entry : BuildSpeakerTalkEntries(m_titles, speakerTalks)) {
        const int index = talks->AddString(FormatSpeakerTalkEntry(entry.number, entry.theme));
        talks->SetItemData(index, static_cast<DWORD_PTR>(entry.number));
        // Lets the user click through three states: not given, ticked and the third one, which
        // ReadControls stores as true.
        talks->item(index)->setFlags(talks->item(index)->flags() | Qt::ItemIsUserTristate);
        talks->SetCheck(index, entry.check);
    }
}

// Takes the numbers from the rows and not from m_form, so it also reflects ticks that have not
// been read yet. The theme is left empty.
CString CCongregationSpeakerDlg::GetTalkNumbersText() const
{
    std::vector<SpeakerTalkEntry> entries;
    const auto* talks = Talks();
    for (int i = 0; i < talks->GetCount(); ++i)
        entries.push_back({static_cast<int>(talks->GetItemData(i)), CString(), talks->GetCheck(i)});
    return BuildTalkNumbersText(entries);
}

// Covers everything in m_form but the link, which OnLinkCommand changes in the form directly.
void CCongregationSpeakerDlg::ReadControls()
{
    m_form.name = GetDlgItemText(IDC_SPK_NAME);
    m_form.ministerialServant = IsDlgButtonChecked(IDC_SPK_MINISTERIAL_SERVANT) != 0;
    m_form.notAvailable = IsDlgButtonChecked(IDC_SPK_NOT_AVAILABLE) != 0;
    for (int i = 0; i < 6; ++i)
        m_form.memos[static_cast<size_t>(i)] = GetDlgItemText(IDC_SPK_NOTES + i);
    m_form.talks.clear();
    const auto* talks = Talks();
    for (int i = 0; i < talks->GetCount(); ++i) {
        // A talk without a tick is left out of the map. States 0, 1 and 2 for talks 4, 9 and 15
        // give 9 as false and 15 as true.
        if (const int check = talks->GetCheck(i))
            m_form.talks[static_cast<int>(talks->GetItemData(i))] = check == 2;
    }
    CollectUnavailableDates(*Dates(), m_form.unavailable);
}

// Shows m_form but leaves the ticks of the talk list alone: the caller sets them first, as the
// text of the numbers is made from them.
void CCongregationSpeakerDlg::WriteControls()
{
    // The former value is put back at the end, so a call from OnInitDialog does not end the
    // loading state too early.
    const bool loading = std::exchange(m_bLoading, true);
    SetDlgItemText(IDC_SPK_NAME, m_form.name);
    CheckDlgButton(IDC_SPK_MINISTERIAL_SERVANT, m_form.ministerialServant ? 1 : 0);
    CheckDlgButton(IDC_SPK_NOT_AVAILABLE, m_form.notAvailable ? 1 : 0);
    for (int i = 0; i < 6; ++i)
        SetDlgItemText(IDC_SPK_NOTES + i, m_form.memos[static_cast<size_t>(i)]);
    ApplyUnavailableDates(m_form.unavailable, *Dates());
    SetDlgItemText(IDC_SPK_TALK_NUMBERS, GetTalkNumbersText());
    UpdateAvailabilityEnabled();
    UpdateLinkControls();
    m_bLoading = loading;
}

void CCongregationSpeakerDlg::UpdateAvailabilityEnabled()
{
    // Goes by the check box itself, so WriteControls has to set it before this is called. A
    // speaker marked as not available needs no single dates.
    Dates()->setEnabled(IsDlgButtonChecked(IDC_SPK_NOT_AVAILABLE) == 0);
}

void CCongregationSpeakerDlg::UpdateLinkControls()
{
    UpdateLinkButton(m_pLinkButton, m_form.link);
}

void CCongregationSpeakerDlg::OnLinkCommand(UINT command)
{
    // 0 is the face of the button and opens the link; the menu commands change it.
    if (command == 0) {
        UpdateLinkControls();
        OpenLinkWithDesktop(this, m_form.link);
        return;
    }
    EditLinkCommand(this, command, m_form.link);
    UpdateLinkControls();
}

// Reads the controls and stores the speaker; true only if he was really stored. Each failure has
// shown its message by then, so the callers simply keep the dialog open.
bool CCongregationSpeakerDlg::Store()
{
    ReadControls();
    const auto message = [](UINT id, UINT icon) { AfxMessageBox(LoadText(id).ToQString(), icon); };
    if (m_form.name.IsEmpty()) {
        message(IDS_SPK_NO_NAME, MB_ICONINFORMATION);
        return false;
    }
    SpeakerApplyResult result;
    try {
        const auto [first, last] = SpeakerWindowKeys(m_dateKeys);
        result = ApplySpeaker(SpeakerLibrary(), m_strCongregation, m_form, m_strLoadedName, m_bEditMode,
                              DefaultPublisherHistoryFiles(), first, last);
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        return false;
    }
    // A failed history is only a warning: the outcome is still examined, and the speaker can have
    // been stored all the same.
    if (result.historyFailed) {
        message(IDS_SPK_HISTORY, MB_ICONWARNING);
        ShowLogFile(this, GetToolsLogFile());
    }
    switch (result.outcome) {
    case SpeakerApplyOutcome::Stored:
        break;
    case SpeakerApplyOutcome::EmptyName:
        message(IDS_SPK_NO_NAME, MB_ICONINFORMATION);
        return false;
    case SpeakerApplyOutcome::Duplicate:
        message(IDS_SPK_EXISTS, MB_ICONINFORMATION);
        return false;
    case SpeakerApplyOutcome::AddFailed:
        message(IDS_SPK_NOT_ADDED, MB_ICONINFORMATION);
        return false;
    case SpeakerApplyOutcome::NotFound:
        message(IDS_SPK_NOT_FOUND, MB_ICONINFORMATION);
        return false;
    case SpeakerApplyOutcome::SaveFailed: {
        CString text;
        text.Format(LoadText(IDS_SPK_NOT_SAVED), ToolsLibraryFailureText(SpeakerLibrary()).GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
        // An added speaker is in memory now: go on editing it, not adding it again. A rename is
        // undone until a save keeps it, so the next Apply renames again.
        if (!m_bEditMode)
            m_strLoadedName = m_form.name;
        m_bEditMode = true;
        return false;
    }
    }
    // From here on the new name is the stored one, so a later change of it counts as a rename from
    // this name.
    m_strName = m_form.name;
    m_strLoadedName = m_form.name;
    return true;
}

void CCongregationSpeakerDlg::OnOK()
{
    // The dialog closes only after a successful store; otherwise the input stays for correction.
    if (Store())
        EndDialog(IDOK);
}

void CCongregationSpeakerDlg::ApplyAndAdd()
{
    if (!Store())
        return;
    // Starts an empty speaker in the same congregation. Edit mode and the loaded name are reset
    // with it, or the next Apply would change the speaker just stored instead of adding one.
    m_form = SpeakerForm();
    m_strName.Empty();
    m_strLoadedName.Empty();
    m_bEditMode = false;
    {
        // Blocked so that clearing the ticks does not call OnTalkChecked for each row.
        // WriteControls then makes the empty text of the numbers from them.
        const QSignalBlocker block(Talks());
        for (int i = 0; i < Talks()->GetCount(); ++i)
            Talks()->SetCheck(i, 0);
    }
    WriteControls();
    GetDlgItem(IDC_SPK_UPDATE_LIST)->setEnabled(false);
    GetDlgItem(IDC_SPK_NAME)->setFocus();
}

void CCongregationSpeakerDlg::OnTalkChecked()
{
    if (m_bLoading)
        return;
    // Keeps the edit's change handler quiet while the text is replaced, which is why Update List
    // is enabled explicitly below.
    const bool loading = std::exchange(m_bLoading, true);
    SetDlgItemText(IDC_SPK_TALK_NUMBERS, GetTalkNumbersText());
    m_bLoading = loading;
    GetDlgItem(IDC_SPK_UPDATE_LIST)->setEnabled(true);
}

void CCongregationSpeakerDlg::OnUpdateList()
{
    auto* talks = Talks();
    // With titles, only numbers that have a row are accepted. Without titles the set stays empty,
    // and the parser is given no such limit.
    std::set<int> allowed;
    if (!m_titles.empty()) {
        for (int i = 0; i < talks->GetCount(); ++i)
            allowed.insert(static_cast<int>(talks->GetItemData(i)));
    }
    std::map<int, bool> read;
    CString bad;
    // The list is changed only after the whole text has been read; an error names the bad part and
    // leaves ticks and text as they are.
    if (!ParseTalkNumbersText(GetDlgItemText(IDC_SPK_TALK_NUMBERS), allowed, read, bad)) {
        CString text;
        text.Format(LoadText(IDS_SPK_INVALID_TALK), bad.GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
        return;
    }
    // Without a titles file, a typed number gets an entry of its own.
    FillTalkList(read);
    const bool loading = std::exchange(m_bLoading, true);
    // The list may have more or fewer rows now, so the range of the search position is set again.
    if (auto* spin = GetDlgItemAs<QSpinBox>(IDC_SPK_SEARCH_SPIN))
        spin->setRange(0, std::max(0, talks->GetCount() - 1));
    // Writes the numbers back as the list yields them, so both views agree and Update List can be
    // disabled.
    SetDlgItemText(IDC_SPK_TALK_NUMBERS, GetTalkNumbersText());
    m_bLoading = loading;
    GetDlgItem(IDC_SPK_UPDATE_LIST)->setEnabled(false);
}

void CCongregationSpeakerDlg::OnSearchText()
{
    const QString find = GetDlgItemText(IDC_SPK_SEARCH).ToQString();
    auto* talks = Talks();
    auto* spin = GetDlgItemAs<QSpinBox>(IDC_SPK_SEARCH_SPIN);
    if (spin)
        spin->setEnabled(!find.isEmpty());
    // Every change of the text searches again from the top, without regard to case. If nothing
    // matches, or the text is empty, -1 clears the selection.
    int found = -1;
    if (!find.isEmpty()) {
        for (int i = 0; i < talks->GetCount() && found < 0; ++i)
            if (talks->GetText(i).ToQString().contains(find, Qt::CaseInsensitive))
                found = i;
    }
    talks->SetCurSel(found);
    // setValue does not go through stepBy, so this does not start another search step.
    if (found >= 0 && spin)
        spin->setValue(found);
}

void CCongregationSpeakerDlg::OnSearchStep(int delta)
{
    const QString find = GetDlgItemText(IDC_SPK_SEARCH).ToQString();
    auto* talks = Talks();
    auto* spin = GetDlgItemAs<QSpinBox>(IDC_SPK_SEARCH_SPIN);
    const int from = talks->GetCurSel() < 0 ? 0 : talks->GetCurSel();
    // The up arrow gives a positive delta and moves towards the top of the list, so the sign is
    // turned round. Only the direction counts, not the size. With row 5 selected and matches in 2
    // and 9, down goes to 9 and up to 2.
    const int step = delta < 0 ? 1 : -1;
    int found = -1;
    for (int i = from + step; i >= 0 && i < talks->GetCount(); i += step) {
        if (talks->GetText(i).ToQString().contains(find, Qt::CaseInsensitive)) {
            found = i;
            break;
        }
    }
    // The search does not wrap round: past the last match the selection stays where it is.
    if (found < 0)
        return;
    talks->SetCurSel(found);
    if (spin)
        spin->setValue(found);
}

void CCongregationSpeakerDlg::ShowInvalidInput()
{
    QWidget* edit = GetDlgItem(IDC_SPK_TALK_NUMBERS);
    // The tooltip is rich text, so the loaded texts are escaped and cannot be read as markup.
    const QString text = QStringLiteral("<b>%1</b><br>%2").arg(LoadText(IDS_SPK_INVALID_TITLE).ToQString().toHtmlEscaped(),
                                                              LoadText(IDS_SPK_INVALID_TEXT).ToQString().toHtmlEscaped());
    // Placed below the middle of the edit: for one 200 wide and 24 high at the point (100, 24),
    // converted to screen coordinates.
    QToolTip::showText(edit->mapToGlobal(QPoint(edit->width() / 2, edit->height())), text, edit);
}

bool CCongregationSpeakerDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = GetDlgItemAs<QLineEdit>(IDC_SPK_TALK_NUMBERS);
    if (watched == edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        char16_t ch = 0;
        // Backspace and the Ctrl letters have no printable text, so they are given their control
        // codes: 8 for Backspace, 3 for Ctrl+C, 22 for Ctrl+V.
        if (key->key() == Qt::Key_Backspace)
            ch = 8;
        else if (ctrl && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            ch = static_cast<char16_t>(key->key() - Qt::Key_A + 1);
        else if (!key->text().isEmpty() && key->text().at(0).isPrint())
            ch = key->text().at(0).unicode();
        // Keys without a character (arrows, Delete, Home) never reach the filter as characters.
        if (ch != 0 && !IsTalkNumbersCharAllowed(CString(edit->text()), edit->cursorPosition(), ch, ctrl, shift)) {
            ShowInvalidInput();
            // True ends the handling, so the character never gets into the edit. The filter judges
            // one key at a time; the text as a whole is checked in OnUpdateList.
            return true;
        }
    }
    return CDarkModeDialogEx::eventFilter(watched, event);
}
