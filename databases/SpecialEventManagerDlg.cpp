/*
 * Lists the stored events and lets the user add, copy, edit and delete them. Each row holds only a
 * date key, through which the event is fetched from the application's map, so the map is the
 * source and the form a working copy. Edits set m_bModified and wait for Apply, while adding,
 * copying and deleting write to the database at once. m_bLoading is set while code fills controls,
 * so that their notifications do not count as edits. After a change of state UpdateControls
 * derives the buttons from the list, the selection and these flags.
 */
#include "databases/SpecialEventManagerDlg.h"

#include "databases/core/SpecialEventForms.h"
#include "databases/SpecialEventCopyDlg.h"
#include "databases/SpecialEventDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/CalendarSettings.h"
#include "services/HalvornApp.h"
#include "services/StudyPoints.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DynComboBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace {

CString ShortDate(const COleDateTime& date) { return date.Format(VAR_DATEVALUEONLY); }

SongTitleSource SongTitlesFor(const COleDateTime& date)
{
    // The date is captured by value because the returned function is called after this one has
    // ended. Without an application object the language falls back to 0.
    return [date](int song) {
        CHalvornApp* app = AfxGetHalvornApp();
        return GetSongTitle(app ? app->GetActiveGroupLanguage() : 0, song, UseNewSongBook(date), false);
    };
}

} // namespace

CSpecialEventManagerDlg::CSpecialEventManagerDlg(QWidget* parent)
    : CSpecialEventFormDlg(IDD_SPECIAL_EVENT_MANAGER, parent)
{
    m_nMaxInterval = 28;
    m_messageMap.OnCommand(IDC_SEM_ADD, [this] { OnAddEvent(); });
    m_messageMap.OnCommand(IDC_SEM_COPY, [this] { OnCopyEvent(); });
    m_messageMap.OnCommand(IDC_SEM_DELETE, [this] { OnDeleteEvent(); });
    m_messageMap.OnCommand(IDC_SEM_APPLY, [this] { OnApplyChanges(); });
    m_messageMap.OnCommand(IDC_SEM_CANCEL_CHANGES, [this] { OnCancelChanges(); });
    m_messageMap.OnCommand(IDC_SEM_CLOSE, [this] { OnOK(); });
    m_messageMap.OnControl(LBN_SELCHANGE, IDC_SEM_LIST, [this] { OnSelectionChanged(); });
    for (const int id : {IDC_SE_MWB_MEETING, IDC_SE_MWB_CO, IDC_SE_MWB_MEMORIAL, IDC_SE_MWB_SPECIAL, IDC_SE_MWB_ASSEMBLY,
                         IDC_SE_MWB_CONVENTION, IDC_SE_MWB_BETHEL, IDC_SE_MWB_EXCLUDE, IDC_SE_ALL_DAY,
                         IDC_SE_SET_REMINDER, IDC_SE_TMBL_MEETING, IDC_SE_TMBL_SPECIAL}) {
        m_messageMap.OnCommand(id, [this] { MarkModified(); });
    }
    m_messageMap.OnControl(EN_CHANGE, IDC_SE_DESCRIPTION_EDIT, [this] { MarkModified(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_SE_LOCATION, [this] { MarkModified(); });
    m_messageMap.OnControl(CBN_EDITCHANGE, IDC_SE_LOCATION, [this] { MarkModified(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_SE_GROUP, [this] { MarkModified(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_SE_UNIT, [this] {
        // Checked here and not left to MarkModified, since OnUnitChanged would already have reset
        // a freshly loaded interval to 1.
        if (m_bLoading)
            return;
        OnUnitChanged();
        MarkModified();
    });
    m_messageMap.OnCommand(IDC_SE_VIDEOCONFERENCE, [this] {
        UpdateData(TRUE);
        if (!RunVideoconferenceDialog())
            return;
        // An event keeps the details of one kind: accepting videoconference details clears the
        // Bethel talk, and the Bethel handler below clears the image and its texts in turn.
        m_BethelTalk = BethelSpeakerServiceTalkInfo();
        m_bModified = TRUE;
        UpdateControls();
        RebuildToolTips();
    });
    m_messageMap.OnCommand(IDC_SE_BETHEL, [this] {
        UpdateData(TRUE);
        if (!RunBethelDialog())
            return;
        m_strImagePath.Empty();
        m_strTextBeforeImage.Empty();
        m_strTextAfterImage.Empty();
        m_bModified = TRUE;
        UpdateControls();
        RebuildToolTips();
    });
    m_messageMap.OnCommand(IDC_SE_MEMORIAL, [this] {
        UpdateData(TRUE);
        if (!RunMemorialDialog())
            return;
        m_bModified = TRUE;
        UpdateControls();
        RebuildToolTips();
    });
}

QListWidget* CSpecialEventManagerDlg::List() const { return GetDlgItemAs<QListWidget>(IDC_SEM_LIST); }

// The keys come in row order, as FindEventListPosition needs them to place a new day or find it
// taken.
std::vector<int> CSpecialEventManagerDlg::ListKeys() const
{
    std::vector<int> keys;
    const QListWidget* list = List();
    for (int i = 0; list && i < list->count(); ++i)
        keys.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return keys;
}

int CSpecialEventManagerDlg::InsertListEntry(const SpecialEventInfo& event)
{
    const int key = DateToKey(event.EventDate);
    // Only the position is used here; whether the day is taken has to be checked by the caller
    // beforehand. The returned row is the one to select.
    const EventListPosition position = FindEventListPosition(ListKeys(), key);
    auto* item = new QListWidgetItem(FormatEventListEntry(event.EventDate, event.Description).ToQString());
    item->setData(Qt::UserRole, key);
    List()->insertItem(position.index, item);
    return position.index;
}

BOOL CSpecialEventManagerDlg::OnInitDialog()
{
    CSpecialEventFormDlg::OnInitDialog();
    // Stays set while the form is filled, so that the handlers wired in the constructor ignore the
    // changes.
    m_bLoading = true;
    for (CMultilineToolTipCtrl& tip : m_aToolTips) {
        tip.SetTitle(TTI_INFO, LoadText(1728));
        tip.Activate(TRUE);
    }
    // Close lies exactly over Cancel; ShowClose later swaps one for the other.
    GetDlgItem(IDC_SEM_CLOSE)->setGeometry(GetDlgItem(IDCANCEL)->geometry());
    const QRect place = GetDlgItem(IDC_SE_VIDEOCONFERENCE)->geometry();
    GetDlgItem(IDC_SE_BETHEL)->setGeometry(place);
    GetDlgItem(IDC_SE_MEMORIAL)->setGeometry(place);
    qobject_cast<QLineEdit*>(GetDlgItem(IDC_SE_DESCRIPTION_EDIT))->setMaxLength(255);
    List()->installEventFilter(this);

    InitEventForm();
    m_nReminderInterval = GetGoogleReminderInterval();
    FillIntervalList();
    // Shows the defaults, which remain in the form when there are no events to load.
    UpdateData(FALSE);

    for (const auto& [key, event] : TheApp().m_mapSpecialEvents) {
        (void)key;
        // Rows follow the map's order. The date key stored with each row is its only link back to
        // the event.
        auto* item = new QListWidgetItem(FormatEventListEntry(event.EventDate, event.Description).ToQString());
        item->setData(Qt::UserRole, DateToKey(event.EventDate));
        List()->addItem(item);
    }
    if (List()->count() > 0) {
        List()->setCurrentRow(0);
        LoadSelectedEvent();
    }
    // LoadSelectedEvent clears the flag when it finishes, so it is set again for the interval
    // text.
    m_bLoading = true;
    PutIntervalText();
    m_bModified = FALSE;
    m_bLoading = false;
    UpdateControls();

    // Dates and times mark edits once the form is shown.
    for (const int id : {IDC_SE_DATE, IDC_SE_START, IDC_SE_FINISH}) {
        connect(GetDlgItemAs<QDateTimeEdit>(id), &QDateTimeEdit::dateTimeChanged, this, [this] { MarkModified(); });
    }
    return TRUE;
}

bool CSpecialEventManagerDlg::GetListedEvent(int row, SpecialEventInfo& event) const
{
    if (row < 0 || row >= List()->count())
        return false;
    // Fills in a copy, so changing it does not touch the map until it is assigned back. False
    // means a row outside the list or a day without a stored event.
    return TheApp().GetSpecialEvent(KeyToDate(List()->item(row)->data(Qt::UserRole).toInt()), event);
}

void CSpecialEventManagerDlg::LoadSelectedEvent()
{
    const int row = List()->currentRow();
    // Remembered so that OnSelectionChanged can return here if the user decides to stay with
    // unsaved edits.
    m_iPrevSelection = row;
    SpecialEventInfo event;
    if (!GetListedEvent(row, event))
        return;
    m_bLoading = true;
    m_dtEventDate = event.EventDate;
    m_strDescription = event.Description;
    m_strLocation = event.Location;
    SelectGroupMenuId(event.GroupCommand);
    m_iTMBLEventType = event.TMBLEventType;
    m_iMWBEventType = event.MidweekEventType;
    m_bAllDay = event.AllDay;
    m_dtStart = event.Start;
    m_dtFinish = event.End;
    m_bSetReminder = event.SetReminder != 0;
    m_nReminderUnit = event.ReminderUnit;
    m_nReminderInterval = event.ReminderInterval;
    m_nImageWidthPercent = event.ImageWidthPercent;
    m_strImagePath = event.ImagePath;
    m_strTextBeforeImage = event.TextBeforeImage;
    m_strTextAfterImage = event.TextAfterImage;
    m_nVideoConferenceType = event.VideoconferenceType;
    m_BethelTalk = event.BethelSpeakerServiceTalkInfo;
    m_Memorial = event.MemorialInfo;
    // The unit must already be loaded, as it sets the list's limit. UpdateData then moves the
    // members into the controls, and the interval text follows last.
    FillIntervalList();
    UpdateData(FALSE);
    PutIntervalText();
    // The form now equals the stored event. The buttons still show the old state, so callers go on
    // to UpdateControls.
    m_bModified = FALSE;
    m_bLoading = false;
    RebuildToolTips();
}

void CSpecialEventManagerDlg::UpdateControls()
{
    const bool events = List()->count() > 0;
    const bool modified = m_bModified != FALSE;
    const bool selected = List()->currentRow() >= 0;
    // The date is the key under which the event is stored, so it cannot be edited here; a copy is
    // the way to another day.
    GetDlgItem(IDC_SE_DATE)->setEnabled(false);
    for (const int id : {IDC_SE_DESCRIPTION_EDIT, IDC_SE_LOCATION, IDC_SE_GROUP, IDC_SE_ALL_DAY, IDC_SE_SET_REMINDER,
                         IDC_SE_TMBL_MEETING, IDC_SE_TMBL_SPECIAL, IDC_SE_MWB_MEETING, IDC_SE_MWB_CO,
                         IDC_SE_MWB_MEMORIAL, IDC_SE_MWB_SPECIAL, IDC_SE_MWB_ASSEMBLY, IDC_SE_MWB_CONVENTION,
                         IDC_SE_MWB_BETHEL, IDC_SE_MWB_EXCLUDE})
        GetDlgItem(id)->setEnabled(events);
    // Unsaved edits lock the list actions. After an edit with a valid interval, Apply and Cancel
    // Changes are on while Add, Copy and Delete are off; an invalid interval turns Apply off as
    // well. In an empty list only Add remains of these.
    GetDlgItem(IDC_SEM_APPLY)->setEnabled(events && modified && m_bIntervalValid);
    GetDlgItem(IDC_SEM_CANCEL_CHANGES)->setEnabled(events && modified);
    GetDlgItem(IDC_SEM_ADD)->setEnabled(!events || !modified);
    GetDlgItem(IDC_SEM_DELETE)->setEnabled(events && !modified);
    GetDlgItem(IDC_SEM_COPY)->setEnabled(events && !modified && selected);
    UpdateFormControls(events);
}

void CSpecialEventManagerDlg::RebuildToolTips()
{
    const int kind = m_iMWBEventType;
    const bool video = kind == MWBVideoconferenceAssembly || kind == MWBVideoconferenceConvention;
    // The songbook depends on the event's date, so titles are looked up for that day and not for
    // today.
    const SongTitleSource songs = SongTitlesFor(m_dtEventDate);
    const struct
    {
        int id;
        bool shown;
        CString summary;
    } tips[] = {
        {IDC_SE_VIDEOCONFERENCE, video,
         video ? VideoconferenceSummary(m_strTextBeforeImage, m_strImagePath, m_nImageWidthPercent, m_strTextAfterImage)
               : CString()},
        {IDC_SE_BETHEL, kind == MWBBethelSpeakerServiceTalk,
         kind == MWBBethelSpeakerServiceTalk ? BethelSummary(m_BethelTalk, songs) : CString()},
        {IDC_SE_MEMORIAL, kind == MWBMemorial, kind == MWBMemorial ? MemorialSummary(m_Memorial, songs) : CString()},
    };
    // tips and m_aToolTips are paired by index, so a button added to one needs its tooltip in the
    // other.
    static_assert(std::extent_v<decltype(tips)> == std::tuple_size_v<decltype(m_aToolTips)>);
    for (std::size_t i = 0; i < std::size(tips); ++i) {
        // Each rebuild starts from no tool; a button of another kind keeps none.
        CMultilineToolTipCtrl& tip = m_aToolTips[i];
        QWidget* button = GetDlgItem(tips[i].id);
        tip.DelTool(button);
        if (tips[i].shown)
            tip.AddTool(button, tips[i].summary);
    }
}

void CSpecialEventManagerDlg::MarkModified()
{
    if (m_bLoading)
        return;
    // The members must hold the new choice before UpdateControls, which picks the details button
    // by m_iMWBEventType.
    UpdateData(TRUE);
    m_bModified = TRUE;
    UpdateControls();
}

void CSpecialEventManagerDlg::OnIntervalEdited()
{
    if (m_bLoading)
        return;
    // ReadIntervalText, called from here, sets m_bIntervalValid, and UpdateControls then switches
    // Apply by it.
    ValidateTypedInterval();
    m_bModified = TRUE;
    UpdateControls();
}

void CSpecialEventManagerDlg::ShowClose()
{
    // Called after a change has been written to the database; from then on leaving the window no
    // longer takes everything back.
    GetDlgItem(IDCANCEL)->hide();
    GetDlgItem(IDC_SEM_CLOSE)->show();
}

void CSpecialEventManagerDlg::OnSelectionChanged()
{
    if (m_bLoading)
        return;
    const int row = List()->currentRow();
    // A click on the row already being edited is no change of selection and asks nothing.
    if (m_bModified && row != m_iPrevSelection) {
        if (AfxMessageBox(LoadText(4096).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDNO) {
            // Moving the selection back would call this handler again, which the flag stops. With
            // any answer other than No, the code goes on to load the new row over the edits.
            m_bLoading = true;
            List()->setCurrentRow(m_iPrevSelection);
            m_bLoading = false;
            return;
        }
    }
    LoadSelectedEvent();
    UpdateControls();
}

void CSpecialEventManagerDlg::OnAddEvent()
{
    CSpecialEventDlg dlg(this);
    dlg.m_nImageWidthPercent = 80;
    dlg.m_strImagePath.Empty();
    dlg.m_strTextBeforeImage = GetGroupText(1830, u"IDS_STR_SPECIAL_EVENT_VIDEOCONF_TEXT_BEFORE_IMAGE");
    dlg.m_strTextAfterImage = GetGroupText(1831, u"IDS_STR_SPECIAL_EVENT_VIDEOCONF_TEXT_AFTER_IMAGE");
    dlg.m_nVideoConferenceType = 0;
    if (dlg.DoModal() != IDOK)
        return;

    // The dialog stored its location list on OK, so this box reloads it. The text is put back
    // afterwards, and m_bLoading keeps the reload from counting as an edit.
    auto* locations = GetDlgItemAs<CDynComboBox>(IDC_SE_LOCATION);
    const QString typed = locations->currentText();
    m_bLoading = true;
    locations->LoadEntries(u"Location", u"SpecialEvent");
    locations->setEditText(typed);
    m_bLoading = false;

    COleDateTime date;
    dlg.GetEventDate(date);
    // A day holds one event. The check comes before the map is written, since assigning to a used
    // key would replace the event there.
    if (FindEventListPosition(ListKeys(), DateToKey(date)).taken) {
        CString text;
        text.Format(LoadText(222), static_cast<LPCTSTR>(ShortDate(date)));
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const SpecialEventInfo event = dlg.MakeEvent();
    TheApp().m_mapSpecialEvents[SpecialEventKey(event.EventDate)] = event;
    TheApp().SaveSpecialEventsDatabase();
    const int index = InsertListEntry(event);
    // The row is selected silently and loaded by the explicit call below, so the selection handler
    // does not run as well.
    m_bLoading = true;
    List()->setCurrentRow(index);
    m_bLoading = false;
    LoadSelectedEvent();
    UpdateControls();
    ShowClose();
}

void CSpecialEventManagerDlg::OnApplyChanges()
{
    UpdateData(TRUE);
    if (!ReadIntervalText())
        return;
    const int row = List()->currentRow();
    SpecialEventInfo event;
    // Starts from the stored event because StoreForm does not set the date. The event therefore
    // goes back under its own key and the row keeps its place.
    if (!GetListedEvent(row, event))
        return;
    StoreForm(event, SelectedGroupMenuId());
    KeepMediaOfKind(event);

    List()->item(row)->setText(FormatEventListEntry(event.EventDate, event.Description).ToQString());
    TheApp().m_mapSpecialEvents[SpecialEventKey(event.EventDate)] = event;
    TheApp().SaveSpecialEventsDatabase();
    // Reading the event back shows what was actually kept and clears m_bModified.
    LoadSelectedEvent();
    UpdateControls();
    ShowClose();
}

void CSpecialEventManagerDlg::OnCancelChanges()
{
    // Loading the stored event again is the whole undo, as edits do not reach the map before
    // Apply.
    LoadSelectedEvent();
    UpdateControls();
}

void CSpecialEventManagerDlg::OnCopyEvent()
{
    const int row = List()->currentRow();
    SpecialEventInfo event;
    // The copy is made from the stored event and not from the form. The Copy button is off during
    // unsaved edits, so the two agree.
    if (!GetListedEvent(row, event))
        return;
    CSpecialEventCopyDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    const COleDateTime date = EventDateOnly(dlg.m_dtNewDate);
    if (FindEventListPosition(ListKeys(), DateToKey(date)).taken) {
        CString text;
        text.Format(LoadText(222), static_cast<LPCTSTR>(ShortDate(date)));
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only the day changes; all the other values go over to the new event.
    event.EventDate = date;
    TheApp().m_mapSpecialEvents[SpecialEventKey(date)] = event;
    TheApp().SaveSpecialEventsDatabase();
    const int index = InsertListEntry(event);
    m_bLoading = true;
    List()->setCurrentRow(index);
    m_bLoading = false;
    LoadSelectedEvent();
    UpdateControls();
    ShowClose();
}

void CSpecialEventManagerDlg::OnDeleteEvent()
{
    const int row = List()->currentRow();
    if (row < 0)
        return;
    if (AfxMessageBox(LoadText(223).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The key is read from the row, so this has to come before the row is removed.
    TheApp().DeleteSpecialEvent(KeyToDate(List()->item(row)->data(Qt::UserRole).toInt()));
    m_bLoading = true;
    // takeItem hands the item over to the caller, who has to delete it.
    delete List()->takeItem(row);
    // The row that moves up is selected, or the new last one: after deleting row 4 of rows 0 to 4,
    // min(4, 3) gives 3. Deleting the only row gives min(0, -1) = -1, which is no selection.
    List()->setCurrentRow(std::min(row, List()->count() - 1));
    m_bLoading = false;
    // Cleared here because LoadSelectedEvent returns early when no row is left.
    m_bModified = FALSE;
    LoadSelectedEvent();
    UpdateControls();
    ShowClose();
}

bool CSpecialEventManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDeleteEvent();
        // The key press counts as handled, so the list does not process it too.
        return true;
    }
    return CSpecialEventFormDlg::eventFilter(watched, event);
}

void CSpecialEventManagerDlg::keyPressEvent(QKeyEvent* event) { CSpecialEventFormDlg::keyPressEvent(event); }

void CSpecialEventManagerDlg::closeEvent(QCloseEvent* event)
{
    // Closing is left to OnOK, since the user may answer its question with Cancel and stay; only
    // EndDialog ends the window.
    event->ignore();
    OnOK();
}

bool CSpecialEventManagerDlg::KeepUnsavedWorkAside()
{
    // An enabled Apply button stands for unsaved edits with a valid interval. They are saved here
    // without asking, and OnOK then normally finds nothing left to ask about.
    if (GetDlgItem(IDC_SEM_APPLY)->isEnabled())
        OnApplyChanges();
    OnOK();
    // A failed apply asks again; the question ended unanswered, the window ends as Cancel.
    return !isVisible();
}

void CSpecialEventManagerDlg::OnOK()
{
    if (GetDlgItem(IDC_SEM_APPLY)->isEnabled()) {
        const int answer = AfxMessageBox(LoadText(1816).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel returns to the form with the edits intact, while No goes on and closes without
        // them.
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
            OnApplyChanges();
    }
    GetDlgItemAs<CDynComboBox>(IDC_SE_LOCATION)->SaveEntries(u"Location", u"SpecialEvent");
    EndDialog(IDOK);
}

// Drops unsaved edits without a question. Events already added, applied, copied or deleted stay as
// they are, because those steps saved at once.
void CSpecialEventManagerDlg::OnCancel() { EndDialog(IDCANCEL); }
