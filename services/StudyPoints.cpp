#include "services/StudyPoints.h"

#include "platform/afx/StringTable.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"

#include <QFileInfo>

namespace studypoints_detail {

// A string of a resource module; the built-in table stands in for a missing module.
CString LoadModuleString(const CStringTable* module, UINT id)
{
    CString text;
    if (!text.LoadString(module ? module : &CStringTable::BuiltIn(), id))
        return CString(LABEL_ERROR_TEXT);
    return text;
}

CString GroupLabel(const CString& section, const CString& key)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    return app ? LookupLabel(app->m_mapGroupLabels, section, key, LABEL_ERROR_TEXT) : CString(LABEL_ERROR_TEXT);
}

const CStringTable* GroupResources()
{
    const CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_hGroupResources : nullptr;
}

}  // namespace studypoints_detail

CString GetSongTitle(int language, int song, bool secondSongBook, bool withNumber)
{
    CString title;
    if (!IsValidLanguageId(language) || !IsLabelsFileLanguage(language)) {
        const long long id = (secondSongBook ? 6000LL : 1499LL) + song;
        title = id > 0 && id <= 0xFFFF
                    ? studypoints_detail::LoadModuleString(studypoints_detail::GroupResources(), static_cast<UINT>(id))
                    : CString(LABEL_ERROR_TEXT);
    } else {
        CString key;
        key.Format(u"SongTitle%d", song);
        title = studypoints_detail::GroupLabel(secondSongBook ? u"NewJoyfulSongTitles" : u"NewSongTitles", key);
    }
    if (!withNumber)
        return title;
    CString numbered;
    numbered.Format(u"%03d - %s", song, title);
    return numbered;
}

CString GetFirstStudyPointTitle(bool series2019)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH;
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language)) {
        return series2019 ? GetLabelText(u"StudyPoints2019", u"IDS_STR_NEW_STUDY_POINT_01", LABEL_ERROR_TEXT)
                          : GetLabelText(u"StudyPoints", u"IDS_STR_STUDY_POINT_01", LABEL_ERROR_TEXT);
    }
    return studypoints_detail::LoadModuleString(app ? app->m_hProgramResources : nullptr, series2019 ? 6201 : 2201);
}

CString GetStudyPointOrLessonTitle(int kind, WORD number, bool withNumber)
{
    if (number == 0)
        return CString();
    if (kind != STUDY_POINT_KIND_2019 && kind != STUDY_POINT_KIND_LESSON)
        return CString(LABEL_ERROR_TEXT);

    const CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nGroupLanguage : LANGUAGE_ENGLISH;
    CString title;
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language)) {
        CString key;
        if (kind == STUDY_POINT_KIND_2019) {
            key.Format(u"IDS_STR_NEW_STUDY_POINT_%02d", number);
            title = studypoints_detail::GroupLabel(u"StudyPoints2019", key);
        } else {
            key.Format(u"IDS_STR_LOVE_PEOPLE_LESSON%d", number);
            title = studypoints_detail::GroupLabel(u"LovePeopleLessons", key);
        }
    } else {
        const UINT id = kind == STUDY_POINT_KIND_2019 ? 6200u + number : 6507u + (number & 0xFFu);
        title = studypoints_detail::LoadModuleString(studypoints_detail::GroupResources(), id);
    }
    if (!withNumber)
        return title;
    CString numbered;
    numbered.Format(u"%d - %s", number, title);
    return numbered;
}

bool FindSlipTemplate(int language, CString* pImageFile, CString* pStyleSheetFile)
{
    // The Slovenian slips are the English ones.
    CString code = GetLanguageCode(language == 9 ? LANGUAGE_ENGLISH : language);
    code.MakeLower();
    CString image;
    image.Format(u"s-89-%s.jpg", code);
    CString styleSheet;
    styleSheet.Format(u"s-89-%s.css", code);

    static const char16_t* const folders[] = {
        u"AssignmentSlips/2023-11/", u"AssignmentSlips/2020-11/", u"AssignmentSlips/2020/",
        u"AssignmentSlips/2019/",    u"AssignmentSlips/",
    };
    const CString dataFolder = GetAppDataFolder();
    for (const char16_t* folder : folders) {
        if (QFileInfo((dataFolder + folder + image).ToQString()).isFile()) {
            if (pImageFile)
                *pImageFile = image;
            if (pStyleSheetFile)
                *pStyleSheetFile = styleSheet;
            return true;
        }
    }
    return false;
}
