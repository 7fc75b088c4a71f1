#pragma once
// The role labels a user may replace per language (audio-visual team and weekend meeting). Making
// the object reads the labels of the active group language; the labels dialog edits and saves them.
#include "platform/afx/String.h"

class CChristianLifeMinistryLabels
{
public:
    CChristianLifeMinistryLabels();

    void LoadLabels();
    void SaveLabels() const;
    // Puts the translated defaults into the labels of the chosen groups; writes nothing.
    void ResetLabels(bool audioVisual, bool weekend);

    // As stored (with the colon): the report labels.
    CString GetHostLabelAsStored() const { return m_strHostLabel; }
    CString GetCoHostLabelAsStored() const { return m_strCoHostLabel; }
    CString GetZoomAttendantLabelAsStored() const { return m_strZoomAttendantLabel; }
    // Without trailing colons: a role in lists and menus.
    CString GetHostLabel() const;
    CString GetCoHostLabel() const;
    CString GetZoomAttendantLabel() const;

    int m_nLanguage = 0;
    CString m_strLanguageCode;
    CString m_strHostLabel;
    CString m_strCoHostLabel;
    CString m_strZoomAttendantLabel;
    CString m_strBibleVersesReaderLabel;
    CString m_strInterpreterLabel;
    CString m_strHospitalityLabel;
    CString m_strMiscLabel;

private:
    // The seven translated defaults in table order.
    void GetDefaults(CString (&defaults)[7]) const;
};
