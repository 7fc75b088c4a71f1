#pragma once
// "Speaker": adds a public speaker to a congregation or edits one: name, link, flags, notes and
// memos, the days the speaker is not available, and the talks given (favourites in the third state).
// Also the availability list helpers that the speaker and the publishers windows share.
#include "databases/core/CongregationSpeaker.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>
#include <vector>

class QToolButton;

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

// The dates of the coming year (today and 365 days on), all ticked; item data = yyyymmdd.
void FillAvailabilityDates(DarkModeTools::CDarkModeCheckListBox& list);
// Unticks the entries whose key is in the map, ticks the others.
void ApplyUnavailableDates(const std::map<int, COleDateTime>& unavailable, DarkModeTools::CDarkModeCheckListBox& list);
// The unticked entries as key to the day at midnight (the map is emptied first).
void CollectUnavailableDates(const DarkModeTools::CDarkModeCheckListBox& list, std::map<int, COleDateTime>& unavailable);
// Asks for a range ("Brother Availability") and ticks or unticks its entries; true when a check changed.
bool SetAvailabilityByDateRange(QWidget* owner, DarkModeTools::CDarkModeCheckListBox& list);
// Tests answer the range question here: true for OK with the range and "Not available".
using AvailabilityRangePrompt = std::function<bool(QWidget*, COleDateTime& from, COleDateTime& to, bool& notAvailable)>;
void SetAvailabilityRangePrompt(AvailabilityRangePrompt prompt);

class CCongregationSpeakerDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CCongregationSpeakerDlg(QWidget* parent = nullptr);

    bool m_bEditMode = false;
    CString m_strCongregation;
    CString m_strName;

    // The talk numbers text the list gives now.
    CString GetTalkNumbersText() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillTalkList(const std::map<int, bool>& speakerTalks);
    void ReadControls();
    void WriteControls();
    bool Store();
    void ApplyAndAdd();
    void OnTalkChecked();
    void OnUpdateList();
    void OnSearchText();
    void OnSearchStep(int delta);
    void OnLinkCommand(UINT command);
    void UpdateLinkControls();
    void UpdateAvailabilityEnabled();
    void ShowInvalidInput();

    DarkModeTools::CDarkModeCheckListBox* Dates() const;
    DarkModeTools::CDarkModeCheckListBox* Talks() const;

    SpeakerForm m_form;
    CString m_strLoadedName;
    SpeakerTalkTitles m_titles;
    std::vector<int> m_dateKeys;
    QToolButton* m_pLinkButton = nullptr;
    bool m_bLoading = false;
};
