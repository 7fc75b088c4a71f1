/*
 * Loads and saves the slip options of the profile and turns a stored study number into the counsel
 * text printed on a slip. The constructor reads the same keys that Save writes, so a new option
 * needs both. FormatCounselPoint fills the placeholders of one of two patterns.
 * CScopedSlipCounselFormat lends a settings object to a formatter callback through a file-wide
 * pointer and puts the former state back when it ends.
 */
#include "midweek/reports/core/SlipSettings.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/StudyPoints.h"

namespace {

constexpr const char16_t* kOptions = u"Options";

// Not owned. It is null unless a CScopedSlipCounselFormat is alive, and the settings object must
// live at least as long as that scope.
const CChristianLifeMinistryEditorSettings* g_pCounselSettings = nullptr;

// The callback receives just a number and a scheme, so it takes the settings from the file-wide
// pointer; without one the text is empty.
CString CounselFromScopedSettings(WORD number, int scheme)
{
    return g_pCounselSettings != nullptr ? g_pCounselSettings->FormatCounselPoint(number, scheme) : CString();
}

bool ArabicUserInterface()
{
    return TheApp().m_nProgramLanguage == LANGUAGE_ARABIC;
}

CString Decimal(int value)
{
    CString text;
    text.Format(CString(u"%d"), value);
    return text;
}

}  // namespace

// On a profile without these keys the student slips are on, the prayers and the reader are off,
// and a page holds four slips (index 3).
CChristianLifeMinistryEditorSettings::CChristianLifeMinistryEditorSettings()
{
    CHalvornApp& app = TheApp();
    m_bUseCustomDate = app.GetProfileInt(kOptions, u"MWB_AssignmentSlipUseCustomDate", 0) != 0;
    m_strDateFormat = app.GetProfileString(kOptions, u"MWB_AssignmentSlipDateFormat", u"");
    m_nSlipsPerPage = app.GetProfileInt(kOptions, u"MWB_NumAssignmentSlipPerPage", 3);
    // A value from an edited profile must not make pages of no slips or of hundreds.
    if (m_nSlipsPerPage < 0 || m_nSlipsPerPage > 3)
        m_nSlipsPerPage = 3;
    m_strCounselFormat = app.GetProfileString(kOptions, u"MWB_AssignmentSlipCounselFormat", u"#%c");
    m_strCounselFormatLmd = app.GetProfileString(kOptions, u"MWB_AssignmentSlipCounselFormatLmd", u"#%l-#%p");
    m_bIncludeOpeningPrayer = app.GetProfileInt(kOptions, u"MWB_AssignmentSlipIncludeOpeningPrayer", 0) != 0;
    m_bIncludeClosingPrayer = app.GetProfileInt(kOptions, u"MWB_AssignmentSlipIncludeClosingPrayer", 0) != 0;
    m_bIncludeCBSReader = app.GetProfileInt(kOptions, u"MWB_AssignmentSlipIncludeCBSReader", 0) != 0;
    m_bIncludeStudents = app.GetProfileInt(kOptions, u"MWB_AssignmentSlipIncludeStudents", 1) != 0;
}

// With the default patterns, study number 5 gives "#5", and lesson 5 with point 3 gives "#5-#3".
// The result is built in the caller's string, which is also returned; it is emptied first so that
// rejected input leaves no old text behind.
CString& CChristianLifeMinistryEditorSettings::FormatCounselPoint(CString& out, WORD number, int source) const
{
    out.Empty();
    if (number == 0 || (source != 0 && source != 1))
        return out;
    // The title goes in last so that a title holding a placeholder is not expanded again.
    if (source == 0)
    {
        out = m_strCounselFormat;
        out.Replace(CString(u"%c"), Decimal(number));
        // The %b text follows the language of the user interface, not that of the group.
        out.Replace(CString(u"%b"), ArabicUserInterface() ? CString(u"\u0642 \u062A") : CString(u"th"));
        // The title is looked up just when the pattern asks for it.
        if (out.Find(CString(u"%d")) >= 0)
            out.Replace(CString(u"%d"), GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, number, false));
    }
    else
    {
        // The number packs two values: 773 is 3 * 256 + 5, so the lesson is 5 and the point 3. The
        // title lookup below gets the lesson alone.
        const WORD lesson = number & 0xFF;
        out = m_strCounselFormatLmd;
        out.Replace(CString(u"%l"), Decimal(lesson));
        out.Replace(CString(u"%p"), Decimal((number >> 8) & 0xFF));
        out.Replace(CString(u"%b"), ArabicUserInterface() ? CString(u"\u0623\u0646") : CString(u"lmd"));
        if (out.Find(CString(u"%d")) >= 0)
            out.Replace(CString(u"%d"), GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, lesson, false));
    }
    return out;
}

CString CChristianLifeMinistryEditorSettings::FormatCounselPoint(WORD number, int source) const
{
    CString text;
    return FormatCounselPoint(text, number, source);
}

// The format is handed over even when the flag is 0, so the caller must look at the flag.
void CChristianLifeMinistryEditorSettings::GetCustomDateSettings(int& useCustomDate, CString& dateFormat) const
{
    useCustomDate = m_bUseCustomDate ? 1 : 0;
    dateFormat = m_strDateFormat;
}

// Takes the stored index, not the number of slips: 2 means three a page. It is static, so this one
// value can be saved without loading or writing the others.
void CChristianLifeMinistryEditorSettings::SaveSlipsPerPage(int index)
{
    TheApp().WriteProfileInt(kOptions, u"MWB_NumAssignmentSlipPerPage", index);
}

void CChristianLifeMinistryEditorSettings::Save() const
{
    CHalvornApp& app = TheApp();
    app.WriteProfileInt(kOptions, u"MWB_AssignmentSlipUseCustomDate", m_bUseCustomDate ? 1 : 0);
    app.WriteProfileString(kOptions, u"MWB_AssignmentSlipDateFormat", m_strDateFormat);
    SaveSlipsPerPage(m_nSlipsPerPage);
    app.WriteProfileString(kOptions, u"MWB_AssignmentSlipCounselFormat", m_strCounselFormat);
    app.WriteProfileString(kOptions, u"MWB_AssignmentSlipCounselFormatLmd", m_strCounselFormatLmd);
    app.WriteProfileInt(kOptions, u"MWB_AssignmentSlipIncludeOpeningPrayer", m_bIncludeOpeningPrayer ? 1 : 0);
    app.WriteProfileInt(kOptions, u"MWB_AssignmentSlipIncludeClosingPrayer", m_bIncludeClosingPrayer ? 1 : 0);
    app.WriteProfileInt(kOptions, u"MWB_AssignmentSlipIncludeCBSReader", m_bIncludeCBSReader ? 1 : 0);
    app.WriteProfileInt(kOptions, u"MWB_AssignmentSlipIncludeStudents", m_bIncludeStudents ? 1 : 0);
}

// The pointer is set before the callback is installed, so the callback cannot run with the former
// settings.
CScopedSlipCounselFormat::CScopedSlipCounselFormat(const CChristianLifeMinistryEditorSettings& settings)
    : m_pPrevious(g_pCounselSettings)
{
    g_pCounselSettings = &settings;
    m_pPreviousFormatter = SetSlipCounselFormatter(&CounselFromScopedSettings);
}

// Undoes the constructor in reverse order. Nested scopes must therefore end in reverse order too,
// as local objects do; otherwise an older state would be put back too early.
CScopedSlipCounselFormat::~CScopedSlipCounselFormat()
{
    SetSlipCounselFormatter(m_pPreviousFormatter);
    g_pCounselSettings = m_pPrevious;
}
