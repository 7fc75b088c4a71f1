#pragma once
// The settings of the assignment slips ("Options" section of the profile): which slips are made, how
// many go on a page, the slip date and the counsel texts. Making the object loads the saved values;
// the slips document, the slip data export and the week's slip writer read them, the slip settings
// dialog edits them.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CChristianLifeMinistryEditorSettings
{
public:
    CChristianLifeMinistryEditorSettings();

    // The counsel text of a slip: source 0 a study number ("th"), 1 a lesson (low byte) with its
    // point (high byte, "lmd"). Empty for 0 and for any other source.
    CString& FormatCounselPoint(CString& out, WORD number, int source) const;
    CString FormatCounselPoint(WORD number, int source) const;
    void GetCustomDateSettings(int& useCustomDate, CString& dateFormat) const;
    int GetSlipsPerPage() const { return m_nSlipsPerPage + 1; }
    // Writes every value in the order of the dialog's OK.
    void Save() const;
    static void SaveSlipsPerPage(int index);

    bool m_bUseCustomDate = false;
    bool m_bIncludeCBSReader = false;
    bool m_bIncludeClosingPrayer = false;
    bool m_bIncludeOpeningPrayer = false;
    bool m_bIncludeStudents = true;
    CString m_strCounselFormat;
    CString m_strCounselFormatLmd;
    CString m_strDateFormat;
    // 0 to 3 for 1 to 4 slips a page.
    int m_nSlipsPerPage = 3;
};

// While it lives, the week record's slip writer formats counsel texts with these settings.
class CScopedSlipCounselFormat
{
public:
    explicit CScopedSlipCounselFormat(const CChristianLifeMinistryEditorSettings& settings);
    ~CScopedSlipCounselFormat();
    CScopedSlipCounselFormat(const CScopedSlipCounselFormat&) = delete;
    CScopedSlipCounselFormat& operator=(const CScopedSlipCounselFormat&) = delete;

private:
    const CChristianLifeMinistryEditorSettings* m_pPrevious;
    SlipCounselFormatter m_pPreviousFormatter;
};
