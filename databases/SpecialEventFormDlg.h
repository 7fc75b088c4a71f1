#pragma once
// What the special event dialog and the special events manager share: the event form (date,
// description, location, group, duration, reminder, the two schedule choices) and its details
// buttons by kind.
#include "events/SpecialEventInfo.h"
#include "platform/afx/OleDateTime.h"
#include "ui/DarkModeDialogEx.h"

class CComboBox;

// Empties the box and fills it with "None" (35114) and the 54 languages, each with the command id
// of its foreign-language group as item data.
void FillForeignLanguageGroupCombo(CComboBox& combo);

class CSpecialEventFormDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    CSpecialEventFormDlg(UINT templateId, QWidget* parent);

    COleDateTime m_dtEventDate;
    CString m_strDescription;
    CString m_strLocation;
    int m_iTMBLEventType = 1;
    int m_iMWBEventType = MWBSpecialEvent;
    COleDateTime m_dtStart;
    COleDateTime m_dtFinish;
    bool m_bAllDay = false;
    bool m_bSetReminder = false;
    int m_nMaxInterval = 1;
    int m_nReminderInterval = 1;
    int m_nReminderUnit = 2;
    int m_iForeignGroup = 0;
    // The manager sets 80 before it runs the dialog; so does every other opener now (see the ctor).
    int m_nImageWidthPercent = 80;
    CString m_strImagePath;
    CString m_strTextBeforeImage;
    CString m_strTextAfterImage;
    int m_nVideoConferenceType = 0;
    BethelSpeakerServiceTalkInfo m_BethelTalk;
    MemorialInfo m_Memorial;

    // The foreign-language group of the selected entry (35114 for none).
    int SelectedGroupMenuId() const;

protected:
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The form's values into the event (all but its date), with the given foreign-language group.
    void StoreForm(SpecialEventInfo& event, int groupMenuId) const;
    // Opening steps both windows take: pickers, location list, units, intervals, groups.
    void InitEventForm();
    // Fills the interval list for the unit and takes its largest value.
    void FillIntervalList();
    void PutIntervalText();
    // The interval typed now; false when it is outside 1 to m_nMaxInterval.
    bool ReadIntervalText();
    // As ReadIntervalText, and a number outside the range shows which range holds.
    bool ValidateTypedInterval();
    void ShowIntervalRange() const;
    void SelectGroupMenuId(int menuId);
    // Enables and shows the duration, reminder and details controls for the form's values.
    void UpdateFormControls(bool enabled);
    void OnUnitChanged();
    // Typing in the interval box.
    virtual void OnIntervalEdited();

    // The details dialogs; true after OK (the members then hold what was chosen).
    bool RunVideoconferenceDialog();
    bool RunBethelDialog();
    bool RunMemorialDialog();

    int DescriptionId() const;
    bool m_bIntervalValid = true;
};
