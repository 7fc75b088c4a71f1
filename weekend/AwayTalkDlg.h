#pragma once
// "Away Talk": one talk that a local speaker gives in another congregation. Choosing the
// congregation takes its meeting day and time for the week; choosing the speaker puts his talks
// first in the talk list. The speakers are managed from the dialog's menus.
#include "databases/core/PublicTalkTitles.h"
#include "midweek/data/AwayTalk.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/MenuBitmaps.h"

#include <QPointer>

#include <vector>

class CComboBox;
class CMyComboBox;
class QMenu;

class CWeekendMeetingAwayTalkDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CWeekendMeetingAwayTalkDlg(QWidget* parent = nullptr);
    ~CWeekendMeetingAwayTalkDlg() override;

    // The record: all eight fields in before DoModal, out after IDOK.
    void SetAwayTalk(const AwayTalk& talk);
    AwayTalk GetAwayTalk() const;

    CString m_strSpeaker;
    CString m_strCongregation;
    CString m_strTalkNumber;
    CString m_strNotes;
    COleDateTime m_dtDate;
    COleDateTime m_dtMeetingTime;
    bool m_bOverrideTime = false;
    bool m_bConfirmed = true;

    void FillLocalSpeakerCombo();
    void FillTalkNumberCombo(CMyComboBox& combo);

    // The popups of the two menu buttons as they would be shown now; the dialog owns them until the
    // next one is built.
    QMenu* BuildTalkMenu();
    QMenu* BuildSpeakerManagementMenu();

    CMyComboBox* SpeakerCombo() const;
    CComboBox* CongregationCombo() const;
    CMyComboBox* TalkCombo() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void OnSelchangeCongregation();
    void OnSelchangeSpeaker();
    void OnOverrideTime();
    void OnConfirmed();
    void OnAddTalkToSpeaker();
    void OnSpeakerCommand(UINT id);
    void OnExchangeNotes();
    void ShowPopup(QMenu* popup);
    void RefreshSpeakerAndTalks();
    void UpdateMultimedia();
    void UpdateStates();

    PublicTalkTitles m_titles;
    COleDateTime m_dtMonday;
    QMenu* m_pSpeakerMenu = nullptr;
    QPointer<QMenu> m_pPopup;
    MenuBitmapCache m_menuBitmaps;
};

// What the weekend meeting editor does with the dialog. Add: a new away talk on the week's meeting
// date at 10:00, appended to the list after OK. Edit: the talk is changed after OK only. Both give
// the dialog's result code.
INT_PTR AddAwayTalkWithDialog(QWidget* parent, const COleDateTime& meetingDate, std::vector<AwayTalk>& talks);
INT_PTR EditAwayTalkWithDialog(QWidget* parent, AwayTalk& talk);
