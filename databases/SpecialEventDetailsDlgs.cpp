/*
 * Edits the details of a Bethel speaker's service talk or of the Memorial, each in its own modal
 * dialog working on a record member. OnInitDialog fills the combos with candidates and then shows
 * the record; OnOK copies the controls back and closes. The record and m_dtEventDate must be set
 * before the dialog runs, since the date picks the songbook. The Memorial dialog also writes image
 * path, image width and a default theme to its record before OK, so a cancel does not undo those.
 * The helpers that take a combo accept null.
 */
#include "databases/SpecialEventDetailsDlgs.h"

#include "databases/core/SpecialEventForms.h"
#include "databases/SpecialEventImagePreview.h"
#include "midweek/data/MidweekLabels.h"
#include "platform/afx/Arrays.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/MyMFCEditBrowseFileCtrl.h"
#include "ui/DynComboBox.h"

#include <QSlider>

#include <initializer_list>

namespace {

// Each constant is a single bit, and AddPublishers sends them one per query rather than combined.
constexpr int kHostFlag = 0x2000;
constexpr int kCohostFlag = 0x4000;
constexpr int kZoomFlag = 0x200000;
constexpr int kMidweekChairmanFlag = 8;
constexpr int kWeekendChairmanFlag = 0x800000;
constexpr int kMidweekPrayerFlag = 0x40;
constexpr int kWeekendPrayerFlag = 0x8000000;

bool ForeignGroupSelected() { return GetForeignGroupLanguage() != GROUP_COMMAND_NONE; }

// The publishers with each assignment in turn, each name once.
void AddPublishers(CComboBox* combo, std::initializer_list<int> flags)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (combo == nullptr || app == nullptr || !app->m_pToolsLibrary)
        return;
    const bool group = ForeignGroupSelected();
    for (const int flag : flags) {
        CStringArray names;
        // A failed query skips just its own flag; the names of the other flags are still added.
        if (FAILED(ToolsInstance(app->m_pToolsLibrary).GetPublishersWithAssignment(flag, group, false, names)))
            continue;
        // The search from -1 covers the whole list, including names that an earlier flag added. A
        // brother returned for both chairman flags is added by the first query and passed over by
        // the second.
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            if (combo->FindStringExact(-1, names.GetAt(i)) == CB_ERR)
                combo->AddString(names.GetAt(i));
    }
}

// An empty entry, then the songs of the songbook of the date: index n is song n.
void FillSongs(CComboBox* combo, const COleDateTime& date)
{
    if (combo == nullptr)
        return;
    // Clearing first keeps a repeated fill from appending a second set, which would break the
    // match between index and song number.
    combo->ResetContent();
    CHalvornApp* app = AfxGetHalvornApp();
    CStringArray items;
    GetSongComboItems(UseNewSongBook(date), app ? app->GetActiveGroupLanguage() : LANGUAGE_ENGLISH, true, items);
    // InsertString at -1 appends in the order given, whereas AddString may sort. The order matters
    // because SelectedSong stores the index itself as the song number.
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        combo->InsertString(-1, items.GetAt(i));
}

void SelectSong(CComboBox* combo, int song)
{
    if (combo)
        combo->SetCurSel(SongListIndex(song, combo->GetCount()));
}

// A song taken back: no selection keeps what was stored.
WORD SelectedSong(const CComboBox* combo, WORD stored)
{
    // Entry 0, the empty one, counts as a selection and stores 0. With 151 stored, index 12 gives
    // 12, index 0 gives 0 and index -1 keeps 151, so a song that could not be selected in the list
    // survives an OK.
    const int index = combo ? combo->GetCurSel() : -1;
    return index >= 0 ? static_cast<WORD>(index) : stored;
}

void SetName(CComboBox* combo, const CString& name)
{
    if (combo == nullptr)
        return;
    // An editable combo can show a name that is not in its list. A plain one can only select an
    // entry, so an empty or unlisted name leaves it without a selection.
    if (combo->isEditable()) {
        combo->setEditText(name.ToQString());
    } else {
        combo->SetCurSel(name.IsEmpty() ? -1 : combo->FindStringExact(-1, name));
    }
}

// The current text covers both a picked entry and a typed one; a missing combo reads as empty.
CString Name(const CComboBox* combo) { return combo ? CString(combo->currentText()) : CString(); }

QWidget* MakeCombo(const DialogControlTemplate& control, QWidget* parent, bool remembered)
{
    // A remembered combo is a CDynComboBox, the type on which the Bethel dialog calls LoadEntries
    // and SaveEntries.
    CComboBox* combo = remembered ? new CDynComboBox(parent) : new CComboBox(parent);
    combo->setEditable(control.kind == DlgCtrl::ComboBoxEdit);
    // Stops Qt from adding typed text to the list when Enter is pressed.
    if (combo->isEditable())
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->SetSorted((control.style & DlgStyle::Sort) != 0);
    return combo;
}

} // namespace

// --- Bethel speaker service talk ---------------------------------------------------------------

CSpecialEventBethelSpeakerServiceTalkDlg::CSpecialEventBethelSpeakerServiceTalkDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_SPECIAL_EVENT_BETHEL, parent), m_dtEventDate(COleDateTime::GetCurrentTime())
{
    SetHelpTopic(u"hlvn-database-specialevents-bspkr.html");
    m_messageMap.OnCommand(IDC_SE_HELP, [this] { OnHelp(); });
}

QWidget* CSpecialEventBethelSpeakerServiceTalkDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // Chairman and prayer must be created as remembered combos, because OnInitDialog and OnOK
    // fetch them as CDynComboBox.
    if (control.kind == DlgCtrl::ComboBox || control.kind == DlgCtrl::ComboBoxEdit)
        return MakeCombo(control, parent, control.id == IDC_SEB_CHAIRMAN || control.id == IDC_SEB_PRAYER);
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CSpecialEventBethelSpeakerServiceTalkDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    AddPublishers(GetDlgItemAs<CComboBox>(IDC_SEB_HOST), {kHostFlag});
    AddPublishers(GetDlgItemAs<CComboBox>(IDC_SEB_COHOST), {kCohostFlag});
    // These two lists come from saved entries, not from a publisher query. The key and section
    // names must equal those in OnOK, or names saved there would not be offered here.
    GetDlgItemAs<CDynComboBox>(IDC_SEB_CHAIRMAN)->LoadEntries(u"Chairman", u"AnnounceSheet");
    GetDlgItemAs<CDynComboBox>(IDC_SEB_PRAYER)->LoadEntries(u"PTPrayer", u"AnnounceSheet");
    FillSongs(GetDlgItemAs<CComboBox>(IDC_SEB_SONG_OPEN), m_dtEventDate);
    FillSongs(GetDlgItemAs<CComboBox>(IDC_SEB_SONG_END), m_dtEventDate);
    const CChristianLifeMinistryLabels labels;
    SetDlgItemText(IDC_SEB_HOST_LABEL, labels.GetHostLabelAsStored());
    SetDlgItemText(IDC_SEB_COHOST_LABEL, labels.GetCoHostLabelAsStored());

    // Values are shown only after the lists are filled: a plain combo finds a name by searching
    // its entries, and FillSongs would wipe a song selected earlier.
    SetName(GetDlgItemAs<CComboBox>(IDC_SEB_CHAIRMAN), m_BethelTalk.Chairman);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEB_HOST), m_BethelTalk.VideoConferenceHost);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEB_PRAYER), m_BethelTalk.PrayerOpen);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEB_COHOST), m_BethelTalk.VideoConferenceCohost);
    SetDlgItemText(IDC_SEB_SPEAKER, m_BethelTalk.Speaker);
    SetDlgItemText(IDC_SEB_THEME, m_BethelTalk.Theme);
    SelectSong(GetDlgItemAs<CComboBox>(IDC_SEB_SONG_OPEN), m_BethelTalk.SongOpen);
    SelectSong(GetDlgItemAs<CComboBox>(IDC_SEB_SONG_END), m_BethelTalk.SongEnd);
    return TRUE;
}

void CSpecialEventBethelSpeakerServiceTalkDlg::OnOK()
{
    m_BethelTalk.Chairman = Name(GetDlgItemAs<CComboBox>(IDC_SEB_CHAIRMAN));
    m_BethelTalk.VideoConferenceHost = Name(GetDlgItemAs<CComboBox>(IDC_SEB_HOST));
    m_BethelTalk.PrayerOpen = Name(GetDlgItemAs<CComboBox>(IDC_SEB_PRAYER));
    m_BethelTalk.VideoConferenceCohost = Name(GetDlgItemAs<CComboBox>(IDC_SEB_COHOST));
    m_BethelTalk.Speaker = GetDlgItemText(IDC_SEB_SPEAKER);
    m_BethelTalk.Theme = GetDlgItemText(IDC_SEB_THEME);
    m_BethelTalk.SongOpen = SelectedSong(GetDlgItemAs<CComboBox>(IDC_SEB_SONG_OPEN), m_BethelTalk.SongOpen);
    m_BethelTalk.SongEnd = SelectedSong(GetDlgItemAs<CComboBox>(IDC_SEB_SONG_END), m_BethelTalk.SongEnd);
    // Entries are saved on OK alone, so names typed before a cancel are not remembered.
    GetDlgItemAs<CDynComboBox>(IDC_SEB_CHAIRMAN)->SaveEntries(u"Chairman", u"AnnounceSheet");
    GetDlgItemAs<CDynComboBox>(IDC_SEB_PRAYER)->SaveEntries(u"PTPrayer", u"AnnounceSheet");
    EndDialog(IDOK);
}

// --- Memorial ----------------------------------------------------------------------------------

CSpecialEventMemorialDlg::CSpecialEventMemorialDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_SPECIAL_EVENT_MEMORIAL, parent), m_dtEventDate(0.0)
{
    SetHelpTopic(u"hlvn-database-specialevents-mem.html");
    m_messageMap.OnCommand(IDC_SE_HELP, [this] { OnHelp(); });
    // Each change of the path goes straight to the record and the preview, which is why OnOK does
    // not read this control. The preview pointer is tested because it is set only when
    // CreateControl meets the preview's template entry.
    m_messageMap.OnControl(EN_CHANGE, IDC_SEMEM_IMAGE_PATH, [this] {
        m_Memorial.ImagePath = GetDlgItemText(IDC_SEMEM_IMAGE_PATH);
        if (m_pPreview)
            m_pPreview->SetImagePath(m_Memorial.ImagePath);
    });
}

QWidget* CSpecialEventMemorialDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_SE_PREVIEW) {
        m_pPreview = new CSpecialEventImagePreview(parent, IsDarkModeObject());
        return m_pPreview;
    }
    if (control.id == IDC_SEMEM_IMAGE_PATH)
        return CreateImagePathControl(control, parent);
    // No combo here keeps entries of its own: the names come from publisher queries, so plain
    // combos are enough.
    if (control.kind == DlgCtrl::ComboBox || control.kind == DlgCtrl::ComboBoxEdit)
        return MakeCombo(control, parent, false);
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CSpecialEventMemorialDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    AddPublishers(GetDlgItemAs<CComboBox>(IDC_SEMEM_HOST), {kHostFlag});
    AddPublishers(GetDlgItemAs<CComboBox>(IDC_SEMEM_COHOST), {kCohostFlag});
    AddPublishers(GetDlgItemAs<CComboBox>(IDC_SEMEM_ZOOM), {kZoomFlag});
    // Chairmen and prayers are each gathered from a midweek and a weekend flag, so holding either
    // assignment is enough to be listed.
    AddPublishers(GetDlgItemAs<CComboBox>(IDC_SEMEM_CHAIRMAN), {kMidweekChairmanFlag, kWeekendChairmanFlag});
    for (const int id : {IDC_SEMEM_PRAYER_OPEN, IDC_SEMEM_PRAYER_CLOSE, IDC_SEMEM_PRAYER_BREAD, IDC_SEMEM_PRAYER_WINE})
        AddPublishers(GetDlgItemAs<CComboBox>(id), {kMidweekPrayerFlag, kWeekendPrayerFlag});
    // The constructor leaves the event date at 0.0, which is 30 December 1899 as an OLE date, so
    // the opener has to set the real date for the right songbook to be listed.
    FillSongs(GetDlgItemAs<CComboBox>(IDC_SEMEM_SONG_OPEN), m_dtEventDate);
    FillSongs(GetDlgItemAs<CComboBox>(IDC_SEMEM_SONG_END), m_dtEventDate);

    CHalvornApp* app = AfxGetHalvornApp();
    // String 4137 is passed along with the label request and also stands in for the label when
    // there is no application object.
    const CString theme = app ? GetLabelText(u"SMLabels", u"IDS_STR_MEMORIAL_THEME", LoadText(4137)) : LoadText(4137);
    auto* themes = GetDlgItemAs<CComboBox>(IDC_SEMEM_THEME);
    themes->AddString(theme);

    const CChristianLifeMinistryLabels labels;
    SetDlgItemText(IDC_SEMEM_HOST_LABEL, labels.GetHostLabelAsStored());
    SetDlgItemText(IDC_SEMEM_COHOST_LABEL, labels.GetCoHostLabelAsStored());
    SetDlgItemText(IDC_SEMEM_ZOOM_LABEL, labels.GetZoomAttendantLabelAsStored());

    auto* slider = GetDlgItemAs<QSlider>(IDC_SEMEM_WIDTH);
    // The range has to come before the value: a new QSlider runs from 0 to 99, so a value of 100
    // set first would be cut to 99.
    slider->setRange(50, 100);
    slider->setTickInterval(5);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(ImageWidthSliderPosition(m_Memorial.ImageWidthPercent));
    const auto showWidth = [this](int width) {
        CString text;
        text.Format(u"%d%%", width);
        SetDlgItemText(IDC_SEMEM_WIDTH_TEXT, text);
    };
    // Shows the stored width, not the slider's position. With 30 stored, the slider stands
    // somewhere within 50 to 100 while the text reads 30%, and the record keeps 30 until the
    // slider is moved.
    showWidth(m_Memorial.ImageWidthPercent);
    // Connected after the initial setValue, so placing the slider does not overwrite the stored
    // width. Later moves are stored at once, and values from 50 to 100 fit a WORD without loss.
    connect(slider, &QSlider::valueChanged, this, [this, showWidth](int value) {
        m_Memorial.ImageWidthPercent = static_cast<WORD>(value);
        showWidth(value);
    });
    SetDlgItemText(IDC_SEMEM_IMAGE_PATH, m_Memorial.ImagePath);
    if (m_pPreview)
        m_pPreview->SetImagePath(m_Memorial.ImagePath);
    // The default goes into the record before the combo is set from it, so an event without a
    // theme opens with the default shown and OK stores it unless the user changes it.
    if (m_Memorial.Theme.IsEmpty())
        m_Memorial.Theme = theme;

    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_CHAIRMAN), m_Memorial.Chairman);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_HOST), m_Memorial.VideoConferenceHost);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_OPEN), m_Memorial.PrayerOpen);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_COHOST), m_Memorial.VideoConferenceCohost);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_CLOSE), m_Memorial.PrayerClose);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_ZOOM), m_Memorial.ZoomAttendant);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_BREAD), m_Memorial.PrayerBread);
    SetName(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_WINE), m_Memorial.PrayerWine);
    SetName(themes, m_Memorial.Theme);
    SetDlgItemText(IDC_SEMEM_SPEAKER, m_Memorial.Speaker);
    SelectSong(GetDlgItemAs<CComboBox>(IDC_SEMEM_SONG_OPEN), m_Memorial.SongOpen);
    SelectSong(GetDlgItemAs<CComboBox>(IDC_SEMEM_SONG_END), m_Memorial.SongEnd);
    SetDlgItemText(IDC_SEMEM_TEXT_BEFORE, m_Memorial.TextBeforeImage);
    SetDlgItemText(IDC_SEMEM_TEXT_AFTER, m_Memorial.TextAfterImage);
    return TRUE;
}

// Image path and width are not read here because their change handlers have already stored them.
void CSpecialEventMemorialDlg::OnOK()
{
    m_Memorial.Chairman = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_CHAIRMAN));
    m_Memorial.VideoConferenceHost = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_HOST));
    m_Memorial.PrayerOpen = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_OPEN));
    m_Memorial.VideoConferenceCohost = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_COHOST));
    m_Memorial.PrayerClose = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_CLOSE));
    m_Memorial.ZoomAttendant = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_ZOOM));
    m_Memorial.PrayerBread = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_BREAD));
    m_Memorial.PrayerWine = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_PRAYER_WINE));
    m_Memorial.Theme = Name(GetDlgItemAs<CComboBox>(IDC_SEMEM_THEME));
    m_Memorial.Speaker = GetDlgItemText(IDC_SEMEM_SPEAKER);
    // The stored number is passed in as well, so that a combo without a selection leaves the song
    // as it was.
    m_Memorial.SongOpen = SelectedSong(GetDlgItemAs<CComboBox>(IDC_SEMEM_SONG_OPEN), m_Memorial.SongOpen);
    m_Memorial.SongEnd = SelectedSong(GetDlgItemAs<CComboBox>(IDC_SEMEM_SONG_END), m_Memorial.SongEnd);
    m_Memorial.TextBeforeImage = GetDlgItemText(IDC_SEMEM_TEXT_BEFORE);
    m_Memorial.TextAfterImage = GetDlgItemText(IDC_SEMEM_TEXT_AFTER);
    EndDialog(IDOK);
}
