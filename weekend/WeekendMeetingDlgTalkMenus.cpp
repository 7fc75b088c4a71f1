// The weekend meeting editor's speaker and talk menus, and moving and swapping talks with other weeks.
#include "weekend/WeekendMeetingDlg.h"

#include "databases/core/PublisherRecord.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/SpeakerNotesImagesDlg.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "services/ToolsAccess.h"
#include "ui/EditTextDlg.h"
#include "ui/MessageRouting.h"
#include "ui/MyComboBox.h"
#include "ui/UiTexts.h"
#include "weekend/core/SpeakerLists.h"
#include "weekend/core/TalkMoves.h"
#include "weekend/MoveTalkDlg.h"
#include "weekend/SpeakerMenus.h"
#include "weekend/SwapTalkDlg.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

namespace {

constexpr UINT TM_IDR_TALK_MENU = 6405;
constexpr UINT TM_IDR_SYMPOSIUM_TALK_MENU = 7126;
constexpr UINT TM_IDR_TALK_MOVES_MENU = 6554;
constexpr UINT TM_ID_ADD_TALK = 6406;
constexpr UINT TM_ID_ADD_TALK_SPEAKER1 = 7127;
constexpr UINT TM_ID_ADD_TALK_SPEAKER2 = 7128;
constexpr UINT TM_ID_NOTES_AND_IMAGES = 33066;
constexpr UINT TM_ID_EXCHANGE_NOTES = 7170;
constexpr UINT TM_ID_AWAY_EXCHANGE_NOTES = 7171;

constexpr UINT TM_IDS_ADD_TALK_QUESTION = 6407;
constexpr UINT TM_IDS_PROVIDE_INFORMATION = 6570;
constexpr UINT TM_IDS_EXCHANGE_NOTES = 7172;
constexpr UINT TM_IDS_NOT_SAVED = 47400;
constexpr UINT TM_IDS_MOVE_INVALID_ITEM = 47431;
constexpr UINT TM_IDS_MOVE_INVALID_WEEK = 47432;
constexpr UINT TM_IDS_SWAP_INVALID_ITEM = 47433;
constexpr UINT TM_IDS_SWAP_INVALID_TALK = 47434;

constexpr UINT TM_IDB_NOTES_AND_IMAGES = 20252;
constexpr UINT TM_IDB_MANAGE_SPEAKERS = 20244;
constexpr UINT TM_IDB_MOVE_ASSIGNMENT = 20286;
constexpr UINT TM_IDB_SWAP_ASSIGNMENT = 20295;
constexpr UINT TM_IDB_REFERENCED_WEEK = 20290;

// The talk number of the theme list's selection; 0 when nothing is selected or the text was typed.
int TalkMenusSelectedTalk(const CMyComboBox* themes)
{
    if (!themes)
        return 0;
    const int selected = themes->GetCurSel();
    // The list can keep a selected row while its edit text says something else, so the row's text
    // must still match what is shown. If a row was picked and the text then altered, the result is
    // 0 rather than that row's number.
    if (selected < 0 || themes->GetLBText(selected) != CString(themes->currentText()))
        return 0;
    return static_cast<int>(themes->GetItemData(selected));
}

// An away talk keeps its number as text; anything but a number counts as 0.
int TalkMenusNumberOfText(const CString& text)
{
    bool ok = false;
    // The whole trimmed text must be a decimal number: " 45 " gives 45, while "45a" and an empty
    // text give 0.
    const int number = text.ToQString().trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

void TalkMenusInform(UINT stringId)
{
    AfxMessageBox(LoadText(stringId).ToQString(), MB_ICONINFORMATION);
}

// Looks only at the menu's own entries, passing over submenus and separators without descending
// into them. Returns null when the id is absent, as for the Speaker 2 command in the menu of a
// single talk.
QAction* TalkMenusFindCommand(const QMenu& menu, UINT id)
{
    for (QAction* action : menu.actions()) {
        if (!action->menu() && !action->isSeparator() && GetCommandId(action) == id)
            return action;
    }
    return nullptr;
}

void TalkMenusClear(QMenu& menu)
{
    // actions() returns a list of its own, so entries can be removed while looping over it.
    // Removing an action from a menu does not delete it, hence the separate delete.
    for (QAction* action : menu.actions()) {
        menu.removeAction(action);
        delete action;
    }
}

}  // namespace

void CWeekendMeetingDlg::WireTalkMenuCommands()
{
    CMessageMap& map = m_messageMap;
    // The lambda keeps the button's id by value, since OnTalkMenuButton uses it both to choose the
    // menu and to remember which talk the menu is for.
    for (int id : {IDC_WME_SPEAKER_MENU, IDC_WME_TALK_MENU, IDC_WME_SERVICE_TALK_MENU})
        map.OnCommand(static_cast<UINT>(id), [this, id] { OnTalkMenuButton(id); });
    map.OnCommand(TM_ID_ADD_TALK, [this] { OnAddTalkToSpeaker(false); });
    map.OnCommand(TM_ID_ADD_TALK_SPEAKER1, [this] { OnAddTalkToSpeaker(false); });
    map.OnCommand(TM_ID_ADD_TALK_SPEAKER2, [this] { OnAddTalkToSpeaker(true); });
    map.OnCommand(TM_ID_NOTES_AND_IMAGES, [this] { OnNotesAndImages(); });
    map.OnCommand(ID_SPEAKER_ADD, [this] { OnSpeakerCommand(ID_SPEAKER_ADD); });
    // One range runs from the first edit id to the last change id. The id is passed on because
    // OnSpeakerCommand uses it to find the speaker's name in the menu.
    map.OnCommandRange(ID_SPEAKER_EDIT_FIRST, ID_SPEAKER_CHANGE_FIRST + kSpeakerMenuRange - 1,
                       [this](UINT id) { OnSpeakerCommand(id); });
    map.OnCommand(TM_ID_EXCHANGE_NOTES, [this] { OnExchangeNotes(false); });
    map.OnCommand(TM_ID_AWAY_EXCHANGE_NOTES, [this] { OnExchangeNotes(true); });
    // Move and swap ids have no fixed meaning: ShowSpeakerMenu assigns them to targets each time
    // it builds the menu, and the handlers look them up in m_moveMap and m_talkSwapMap.
    map.OnCommandRange(ID_MOVE_TALK_FIRST, ID_MOVE_TALK_FIRST + kTalkMoveMenuLimit,
                       [this](UINT id) { OnMoveTalk(id); });
    map.OnCommandRange(ID_SWAP_TALK_FIRST, ID_SWAP_TALK_FIRST + kTalkMoveMenuLimit,
                       [this](UINT id) { OnSwapTalk(id); });
}

void CWeekendMeetingDlg::UpdateTalkMenuStates(const WeekendControlStates& states)
{
    const auto enable = [this](int id, bool on) {
        if (QWidget* widget = GetDlgItem(id))
            widget->setEnabled(on);
    };
    // The speaker and talk menus can be opened at all times; what does not apply is greyed or left
    // out when the menu is built.
    enable(IDC_WME_SPEAKER_MENU, true);
    enable(IDC_WME_TALK_MENU, true);
    enable(IDC_WME_SERVICE_TALK_MENU, states.CircuitOverseerGroup);
}

// Loads a picture and fits it to the menu background on first use, then answers from
// m_menuBitmaps. The stored image is the finished one, so a later call does not apply the
// background again.
QImage CWeekendMeetingDlg::TalkMenuBitmap(UINT bitmapId)
{
    auto found = m_menuBitmaps.find(bitmapId);
    if (found == m_menuBitmaps.end()) {
        QImage image = LoadBitmapResource(bitmapId);
        ApplyMenuBackgroundToBitmap(image);
        found = m_menuBitmaps.emplace(bitmapId, image).first;
    }
    return found->second;
}

void CWeekendMeetingDlg::OnTalkMenuButton(int id)
{
    const QPoint point = QCursor::pos();
    // The source must be set before the menu opens: ShowTalkMenu uses it to drop the Add commands,
    // and OnNotesAndImages to choose between the public talk and the service talk.
    m_nMenuSource = id;
    if (id == IDC_WME_SPEAKER_MENU)
        ShowSpeakerMenu(point, false);
    else
        ShowTalkMenu(point);
}

// ---------------------------------------------------------------------------------------------------
// The talk menu

void CWeekendMeetingDlg::ShowTalkMenu(const QPoint& point)
{
    // The menu's layout and the checks below read m_record, so pending input in the controls has
    // to be brought in first.
    UpdateData(TRUE);
    const bool symposium = m_record.PublicTalkSymposium;
    auto* menu = new QMenu(this);
    if (symposium) {
        BuildMenuTree(nullptr, menu, TM_IDR_SYMPOSIUM_TALK_MENU,
                      {{0, TM_ID_ADD_TALK_SPEAKER1, "Add to list of assigned talks (Speaker 1)"},
                       {0, TM_ID_ADD_TALK_SPEAKER2, "Add to list of assigned talks (Speaker 2)"},
                       {0, TM_ID_NOTES_AND_IMAGES, "Notes and Images"}});
    } else {
        BuildMenuTree(nullptr, menu, TM_IDR_TALK_MENU,
                      {{0, TM_ID_ADD_TALK, "Add to list of assigned talks"},
                       {0, TM_ID_NOTES_AND_IMAGES, "Notes and Images"}});
    }
    if (QAction* notes = TalkMenusFindCommand(*menu, TM_ID_NOTES_AND_IMAGES))
        notes->setIcon(QIcon(QPixmap::fromImage(TalkMenuBitmap(TM_IDB_NOTES_AND_IMAGES))));

    // In a symposium the first command has an id of its own but still adds to Speaker 1's talks.
    // The second is null for a single talk, so both are tested before use.
    QAction* first = TalkMenusFindCommand(*menu, symposium ? TM_ID_ADD_TALK_SPEAKER1 : TM_ID_ADD_TALK);
    QAction* second = TalkMenusFindCommand(*menu, TM_ID_ADD_TALK_SPEAKER2);
    if (m_nMenuSource == IDC_WME_SERVICE_TALK_MENU) {
        // The circuit overseer's talk is not one of a speaker's talks.
        for (QAction* add : {first, second}) {
            if (add) {
                menu->removeAction(add);
                delete add;
            }
        }
    } else {
        // Without a selected talk there is nothing to add either.
        const int number = TalkMenusSelectedTalk(ThemeList());
        // The theme list's highlight map covers the first speaker's talks, so a number found there
        // is already assigned and Add is greyed. It says nothing about Speaker 2, whose talks are
        // looked up separately below.
        const bool known = ThemeList() && ThemeList()->m_mapHighlight.count(number) != 0;
        if (first)
            first->setEnabled(number > 0 && !known && !m_record.PublicTalkCongregation.IsEmpty()
                              && !m_record.PublicTalkSpeaker.IsEmpty());
        if (second) {
            bool enabled = number > 0 && !m_record.PublicTalkCongregation.IsEmpty()
                           && !m_record.PublicTalkSpeaker2.IsEmpty();
            // The library is asked only when the cheaper conditions already hold. If talk 12 is
            // selected and Speaker 2's marks contain 12, the count is 1 and the command is greyed.
            if (enabled) {
                const std::map<int, bool> talks = BuildSpeakerTalkMarks(
                    WeekendToolsLibrary(), m_record.PublicTalkCongregation, m_record.PublicTalkSpeaker2);
                enabled = talks.count(number) == 0;
            }
            second->setEnabled(enabled);
        }
    }
    RunPopupMenu(menu, point);
    delete menu;
}

// Returns true only when the talk was added and saved. No selected talk, a refused question, no
// library and an unknown speaker all give false silently; a failed save gives false after a
// message. The speaker and congregation come from m_record, so the caller must have read the
// controls first.
bool CWeekendMeetingDlg::AddTalkToSpeaker(bool secondSpeaker)
{
    const int number = TalkMenusSelectedTalk(ThemeList());
    if (number <= 0)
        return false;
    CString question;
    question.Format(LoadText(TM_IDS_ADD_TALK_QUESTION), number);
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    IToolsLibraryPtr& library = WeekendToolsLibrary();
    if (!library)
        return false;
    const CString& speaker = secondSpeaker ? m_record.PublicTalkSpeaker2 : m_record.PublicTalkSpeaker;
    // The leading :: picks the free function; without it the name would resolve to this member
    // function.
    switch (::AddTalkToSpeaker(library, m_record.PublicTalkCongregation, speaker, number)) {
    case AddSpeakerTalkOutcome::Added:
        return true;
    case AddSpeakerTalkOutcome::NoSpeaker:
        return false;
    case AddSpeakerTalkOutcome::SaveFailed:
        break;
    }
    // The talk is only in memory now: say so rather than let it vanish on the next start unnoticed.
    CString text;
    text.Format(LoadText(TM_IDS_NOT_SAVED), ToolsLibraryFailureText(library).GetString());
    AfxMessageBox(text.ToQString(), MB_ICONERROR);
    return false;
}

void CWeekendMeetingDlg::OnAddTalkToSpeaker(bool secondSpeaker)
{
    UpdateData(TRUE);
    // Speaker 2's talks are not what the lists highlight.
    if (!AddTalkToSpeaker(secondSpeaker) || secondSpeaker)
        return;
    // The library now holds one more talk for the first speaker, so his talks are read again and
    // the theme list and history marks are rebuilt from them.
    LoadSpeakerTalks();
    FillTalkCombo();
    HighlightTalkHistory();
}

void CWeekendMeetingDlg::OnNotesAndImages()
{
    const bool publicTalk = m_nMenuSource == IDC_WME_TALK_MENU;
    // Both references point into the record, so the dialog's results can be written straight back
    // after IDOK and any other answer leaves the record alone. Every source but the talk menu
    // button counts as the service talk.
    CString& notes = publicTalk ? m_record.PublicTalkSpeakerNotes : m_record.ServiceTalkSpeakerNotes;
    CString& images = publicTalk ? m_record.PublicTalkSpeakerNotesImages : m_record.ServiceTalkSpeakerNotesImages;
    CSpeakerNotesImagesDlg dialog(this, notes, images);
    if (dialog.DoModal() != IDOK)
        return;
    notes = dialog.m_strNotes;
    images = dialog.m_strImagesHtml;
}

// ---------------------------------------------------------------------------------------------------
// The speaker menu

void CWeekendMeetingDlg::ShowSpeakerMenu(const QPoint& point, bool awayTalk)
{
    UpdateData(TRUE);
    // For the week's own talk the index stays -1. For an away talk a current row is required,
    // because the index is used below to read its congregation and to mark it as the talk being
    // moved.
    const int awayIndex = awayTalk ? CurrentAwayTalkIndex() : -1;
    if (awayTalk && awayIndex < 0)
        return;
    IToolsLibraryPtr& library = WeekendToolsLibrary();

    // The day the talk is given: at home for the week's own talk, else where the away talk is.
    int meetingDay = 0;
    // The day remains 0 when there is no library, no place name or no congregation of that name. A
    // failing lookup throws instead of carrying on with 0.
    if (library) {
        const CString place = awayTalk ? m_record.AwayTalks[static_cast<size_t>(awayIndex)].Congregation
                                       : ToolsGetLocalCongregationName(library);
        ToolsLib::CongregationPtr congregation;
        if (!place.IsEmpty())
            ThrowIfFailed(library->GetCongregation(place, congregation));
        if (congregation)
            meetingDay = congregation->GetWeekendMeetingDay();
    }

    // The maps and both menus from the last call belong together and are dropped together, so an
    // old command id cannot reach an old target. The pointers are nulled because the method can
    // return before new menus are stored.
    m_moveMap.clear();
    m_talkSwapMap.clear();
    delete m_pSpeakerPopup;
    m_pSpeakerPopup = nullptr;
    delete m_pSpeakerManageMenu;
    m_pSpeakerManageMenu = nullptr;

    auto* popup = new QMenu(this);
    BuildMenuTree(nullptr, popup, TM_IDR_TALK_MOVES_MENU,
                  {{0, 0, "Move Assignment"},
                   {1, ID_MOVE_TALK_FIRST, "__MOVE__"},
                   {0, 0, "Swap Assignment"},
                   {1, ID_SWAP_TALK_FIRST, "__SWAP__"}});
    // The submenus are found by position: the first entry is Move, the second Swap. value() yields
    // null for a missing entry, and without both submenus nothing is shown.
    QMenu* moves = popup->actions().value(0) ? popup->actions().value(0)->menu() : nullptr;
    QMenu* swaps = popup->actions().value(1) ? popup->actions().value(1)->menu() : nullptr;
    if (!moves || !swaps) {
        delete popup;
        return;
    }
    // The placeholder entries served only to give each submenu something to hold; the real targets
    // are added below.
    TalkMenusClear(*moves);
    TalkMenusClear(*swaps);

    // The week being edited is left out, by its place in the list and by its date.
    const CChristianLifeMinistryEntry* current = GetCurrentWeekRecord();
    std::vector<TalkMenuWeek> weeks;
    // Every week gets an entry, even one that is left out, so that an entry's index equals the
    // week's position in m_weeks. With the third of five weeks being edited, entry 2 stays blank
    // and the last week is still at 4, the kind of position OnMoveTalk later uses as an index.
    for (size_t position = 0; position < m_weeks.size(); ++position) {
        CChristianLifeMinistryEntry* week = m_weeks[position];
        TalkMenuWeek entry;
        if (week && static_cast<int>(position) != m_nCurrentWeek) {
            entry.meetingDate = week->WeekDate;
            // This is the address of the week's own talk data, not a copy, so a swap chosen from
            // the menu can change the other week directly.
            entry.weekend = &week->PublicTalkInfo;
            entry.referenced = week->Referenced;
            entry.hasWeekendMeeting = WeekHasWeekendMeeting(week->SpecialEvent, week->Memorial, week->SpecialEventDate);
        }
        weeks.push_back(entry);
    }
    // kHomeTalkIndex in place of a list index tells the builder that the talk being moved is the
    // week's own.
    const TalkMoveMenu built = BuildTalkMoveMenu(
        weeks, current ? current->WeekDate : COleDateTime(),
        awayTalk ? static_cast<std::uint32_t>(awayIndex) : kHomeTalkIndex, meetingDay,
        [](const COleDateTime& date) { return date.Format(VAR_DATEVALUEONLY); }, LoadText(TM_IDS_PROVIDE_INFORMATION));

    const QIcon referenced(QPixmap::fromImage(TalkMenuBitmap(TM_IDB_REFERENCED_WEEK)));
    for (const TalkMoveItem& item : built.moves) {
        // An ampersand in a name would otherwise be taken as a shortcut mark and vanish from the
        // menu text.
        QAction* action = CreateCommandAction(EscapeMnemonics(item.text), item.id, moves);
        if (item.referenced)
            action->setIcon(referenced);
        moves->addAction(action);
        // The action carries only its id, so everything OnMoveTalk needs to find the target is
        // kept here under that id.
        m_moveMap[item.id] = {item.referenced, item.targetDate, item.awayIndex, item.weekPosition};
    }
    for (const TalkSwapItem& item : built.swaps) {
        QAction* action = CreateCommandAction(EscapeMnemonics(item.text), item.id, swaps);
        if (item.referenced)
            action->setIcon(referenced);
        swaps->addAction(action);
        m_talkSwapMap[item.id] = {item.referenced, item.homeTalk, item.awayTalk};
    }
    moves->menuAction()->setEnabled(!built.moves.empty());
    swaps->menuAction()->setEnabled(!built.swaps.empty());
    moves->menuAction()->setIcon(QIcon(QPixmap::fromImage(TalkMenuBitmap(TM_IDB_MOVE_ASSIGNMENT))));
    swaps->menuAction()->setIcon(QIcon(QPixmap::fromImage(TalkMenuBitmap(TM_IDB_SWAP_ASSIGNMENT))));

    popup->addSeparator();
    if (awayTalk) {
        popup->addAction(CreateCommandAction(LoadText(TM_IDS_EXCHANGE_NOTES), TM_ID_AWAY_EXCHANGE_NOTES, popup));
    } else {
        // The manage menu is kept in a member beyond this call because OnSpeakerCommand reads the
        // chosen speaker's name from it.
        m_pSpeakerManageMenu = LoadSpeakerMenu(this);
        QMenu* manage = SpeakerManagePopup(*m_pSpeakerManageMenu);
        const QString manageText = manage ? manage->title() : QStringLiteral("Manage");
        // Without a congregation there are no speakers to list, so a greyed entry with the same
        // title takes the submenu's place.
        if (m_record.PublicTalkCongregation.IsEmpty() || !manage) {
            popup->addAction(manageText)->setEnabled(false);
        } else {
            for (UINT firstId : {ID_SPEAKER_EDIT_FIRST, ID_SPEAKER_DELETE_FIRST, ID_SPEAKER_CHANGE_FIRST})
                PrepareSpeakerMenu(*m_pSpeakerManageMenu, m_record.PublicTalkCongregation, firstId);
            popup->addMenu(manage);
        }
        // Move is at 0, Swap at 1 and the separator at 2, so the manage entry is at 3. Adding an
        // entry before it means changing this index.
        if (QAction* manageItem = popup->actions().value(3))
            manageItem->setIcon(QIcon(QPixmap::fromImage(TalkMenuBitmap(TM_IDB_MANAGE_SPEAKERS))));
        popup->addSeparator();
        popup->addAction(CreateCommandAction(LoadText(TM_IDS_EXCHANGE_NOTES), TM_ID_EXCHANGE_NOTES, popup));
    }
    // The popup is not deleted after it closes, unlike the talk menu; it stays in the member until
    // the next call replaces it.
    m_pSpeakerPopup = popup;
    RunPopupMenu(popup, point);
}

void CWeekendMeetingDlg::OnSpeakerCommand(UINT id)
{
    UpdateData(TRUE);
    const CString& congregation = m_record.PublicTalkCongregation;
    if (congregation.IsEmpty())
        return;
    // Edit, delete and change commands act on the speaker named by the menu entry, while Add needs
    // no name. If the menu is gone or the entry has no text, the command is dropped.
    const CString speaker =
        id == ID_SPEAKER_ADD || !m_pSpeakerManageMenu ? CString() : SpeakerMenuItemText(*m_pSpeakerManageMenu, id);
    if (id != ID_SPEAKER_ADD && speaker.IsEmpty())
        return;
    HandleSpeakerMenuCommand(this, id, speaker, congregation);
    // The command may have changed the congregation's speakers or their talks, so the speaker
    // list, the talks and the theme list are all refilled, whatever its outcome.
    if (CMyComboBox* speakers = SpeakerList())
        FillCongregationSpeakersCombo(*speakers, congregation);
    LoadSpeakerTalks();
    FillTalkCombo();
}

void CWeekendMeetingDlg::OnExchangeNotes(bool awayTalk)
{
    // Points at the notes in the record, either the week's own or those of the current away talk.
    // The dialog edits its own text, which is stored only on OK.
    CString* notes = &m_record.ExchangeNotes;
    if (awayTalk) {
        const int index = CurrentAwayTalkIndex();
        if (index < 0)
            return;
        notes = &m_record.AwayTalks[static_cast<size_t>(index)].ExchangeNotes;
    }
    CEditTextDlg dialog(this);
    dialog.m_bHideInsertDate = true;
    dialog.m_strText = *notes;
    if (dialog.DoModal() == IDOK)
        *notes = dialog.m_strText;
}

// ---------------------------------------------------------------------------------------------------
// Moving and swapping talks

void CWeekendMeetingDlg::MarkTalkWeeksModified(bool otherReferenced)
{
    const CChristianLifeMinistryEntry* current = GetCurrentWeekRecord();
    const bool currentReferenced = current && current->Referenced;
    // Each schedule is marked if either week lies in it. Two open weeks give true and false, two
    // referenced weeks false and true, and one of each gives true for both. Without a current week
    // the other week alone decides.
    const bool openSchedule = !otherReferenced || (current && !currentReferenced);
    const bool referencedSchedule = otherReferenced || currentReferenced;
    if (m_markModified)
        m_markModified(openSchedule, referencedSchedule);
    // The other week has changed for good: the editor can only be left keeping its changes.
    ShowCloseButton();
}

void CWeekendMeetingDlg::OnMoveTalk(UINT id)
{
    const auto found = m_moveMap.find(id);
    const bool away = found != m_moveMap.end() && found->second.AwayIndex != kHomeTalkIndex;
    // Away talks may have been removed since the menu was built, so the stored index is checked
    // against the list as it is now. The week's own talk has no list index and skips that check.
    if (found == m_moveMap.end() || (away && found->second.AwayIndex >= m_record.AwayTalks.size())) {
        TalkMenusInform(TM_IDS_MOVE_INVALID_ITEM);
        return;
    }
    // A copy is needed because m_moveMap is cleared below while the target date and position are
    // still in use.
    const TalkMoveEntry entry = found->second;
    CMoveTalkAssignmentDlg dialog(this);
    if (away) {
        const AwayTalk& talk = m_record.AwayTalks[entry.AwayIndex];
        dialog.m_dtSourceDate = talk.MeetingDate;
        dialog.m_strSpeaker1 = talk.Speaker;
        dialog.m_strCongregation = talk.Congregation;
        dialog.m_nTalkNumber = TalkMenusNumberOfText(talk.TalkNumber);
        dialog.m_bAwayTalk = true;
    } else {
        // The question names the talk the list shows now, not the one the window opened with.
        ReadTalkFromThemeList();
        dialog.m_dtSourceDate = m_record.MeetingDate;
        dialog.m_bSymposium = m_record.PublicTalkSymposium;
        dialog.m_strSpeaker1 = m_record.PublicTalkSpeaker;
        dialog.m_strSpeaker2 = m_record.PublicTalkSpeaker2;
        dialog.m_strCongregation = m_record.PublicTalkCongregation;
        dialog.m_nTalkNumber = m_record.PublicTalkNumber;
        dialog.m_bAwayTalk = false;
    }
    dialog.m_dtTargetDate = entry.TargetDate;
    if (dialog.DoModal() != IDOK)
        return;
    ReadTalkFromThemeList();

    // The position may lie beyond the list or the week there may be null; either way the move is
    // refused before any talk has been touched.
    CChristianLifeMinistryEntry* target = entry.WeekPosition < m_weeks.size() ? m_weeks[entry.WeekPosition] : nullptr;
    if (!target) {
        TalkMenusInform(TM_IDS_MOVE_INVALID_WEEK);
        return;
    }
    const TalkMoveTime time{dialog.m_dtMeetingTime, dialog.m_bOverrideTime};
    // The menu's talks may sit in lists that change now; the next command needs a new menu.
    m_moveMap.clear();
    m_talkSwapMap.clear();
    if (away) {
        // Taking a talk out can shift the ones after it, so the whole grid is refilled rather than
        // a single row.
        MoveAwayTalk(m_record.AwayTalks, entry.AwayIndex, target->PublicTalkInfo, entry.TargetDate, time);
        FillAwayTalksGrid();
        UpdateControlStates();
    } else {
        MoveHomeTalk(m_record, target->PublicTalkInfo, entry.TargetDate, time);
        UpdateData(FALSE);
        if (CMyComboBox* speakers = SpeakerList()) {
            FillCongregationSpeakersCombo(*speakers, m_record.PublicTalkCongregation);
            speakers->SetCurSel(0);
        }
        if (CMyComboBox* themes = ThemeList()) {
            // Selection and text are cleared separately, since the box can show typed text with no
            // row selected.
            themes->SetCurSel(-1);
            themes->SetWindowText(CString());
        }
        if (QWidget* button = GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON))
            button->setEnabled(false);
        if (QWidget* marker = GetDlgItem(IDC_WME_CONFIRMED_MARKER))
            marker->setEnabled(false);
        // These run last, once the speaker and theme lists show their state after the move, so
        // that what depends on them follows the new values.
        OnSpeakerChanged();
        OnThemeChanged();
    }
    MarkTalkWeeksModified(target->Referenced);
}

void CWeekendMeetingDlg::OnSwapTalk(UINT id)
{
    const auto found = m_talkSwapMap.find(id);
    if (found == m_talkSwapMap.end()) {
        TalkMenusInform(TM_IDS_SWAP_INVALID_ITEM);
        return;
    }
    const TalkSwapEntry entry = found->second;
    // The away talk to give up is the one current in the grid now; the menu entry stores only the
    // talk to receive.
    const int awayIndex = entry.Away ? CurrentAwayTalkIndex() : -1;
    if ((!entry.HomeTalk && !entry.Away) || (entry.Away && awayIndex < 0)) {
        TalkMenusInform(TM_IDS_SWAP_INVALID_TALK);
        return;
    }
    ReadTalkFromThemeList();

    CSwapTalkAssignmentsDlg dialog(this);
    if (entry.HomeTalk) {
        // Both talks pass through the same conversion, so the question shows the two sides with
        // the same details. This dialog confirms with IDYES, not IDOK as the move dialog does.
        const auto side = [](const PublicTalkInfo& talk) {
            return CSwapTalkAssignmentsDlg::Side{talk.MeetingDate,        talk.MeetingTime,
                                                 talk.PublicTalkSpeaker,  talk.PublicTalkSpeaker2,
                                                 talk.PublicTalkCongregation, talk.OverrideTime,
                                                 talk.PublicTalkNumber,   talk.PublicTalkSymposium};
        };
        dialog.m_source = side(m_record);
        dialog.m_target = side(*entry.HomeTalk);
        if (dialog.DoModal() != IDYES)
            return;
        // The other talk is changed through its pointer, so its week is altered at once; the calls
        // that follow only bring this editor's lists and controls up to date.
        SwapHomeTalks(m_record, *entry.HomeTalk);
        if (CMyComboBox* speakers = SpeakerList())
            FillCongregationSpeakersCombo(*speakers, m_record.PublicTalkCongregation);
        UpdateData(FALSE);
        ShowTalkTheme();
        LoadSpeakerTalks();
        FillTalkCombo();
        HighlightTalkHistory();
        OnThemeChanged();
        if (QWidget* button = GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON))
            button->setEnabled(m_record.PublicTalkSymposium);
    } else {
        AwayTalk& source = m_record.AwayTalks[static_cast<size_t>(awayIndex)];
        // An away talk has a single speaker and is never a symposium here, so the second name is
        // empty and the flag false. Its number is stored as text and becomes 0 if it is not
        // numeric.
        const auto side = [](const AwayTalk& talk) {
            return CSwapTalkAssignmentsDlg::Side{talk.MeetingDate, talk.MeetingTime, talk.Speaker, CString(),
                                                 talk.Congregation, talk.OverrideTime,
                                                 TalkMenusNumberOfText(talk.TalkNumber), false};
        };
        dialog.m_source = side(source);
        dialog.m_target = side(*entry.Away);
        if (dialog.DoModal() != IDYES)
            return;
        SwapAwayTalks(source, *entry.Away);
        FillAwayTalksGrid();
    }
    // After a swap the menu's entries describe talks that have changed places, so both maps are
    // emptied and the next command needs a new menu. A declined swap returns earlier and keeps
    // them. The copied entry still supplies the referenced flag.
    m_moveMap.clear();
    m_talkSwapMap.clear();
    MarkTalkWeeksModified(entry.Referenced);
}
