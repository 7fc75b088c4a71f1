#pragma once
// The details of a Bethel speaker's service talk and of the Memorial: who serves, the talk, the two
// songs, and for the Memorial an image with texts before and after it.
#include "events/BethelSpeakerServiceTalkInfo.h"
#include "events/MemorialInfo.h"
#include "platform/afx/OleDateTime.h"
#include "ui/DarkModeDialogEx.h"

class CSpecialEventImagePreview;
class QSlider;

class CSpecialEventBethelSpeakerServiceTalkDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CSpecialEventBethelSpeakerServiceTalkDlg(QWidget* parent = nullptr);

    BethelSpeakerServiceTalkInfo m_BethelTalk;
    // Chooses the songbook.
    COleDateTime m_dtEventDate;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
};

class CSpecialEventMemorialDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CSpecialEventMemorialDlg(QWidget* parent = nullptr);

    MemorialInfo m_Memorial;
    COleDateTime m_dtEventDate;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    CSpecialEventImagePreview* m_pPreview = nullptr;
};
