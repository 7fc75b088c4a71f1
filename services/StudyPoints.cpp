/*
 * Finds the titles of songs, study points and lessons in the language in use, along with the slip
 * templates and lesson references. A language kept in a labels file is looked up there by section
 * and key, and others by number in a string table. Either way, a title that is not found is sought
 * in the user's own titles file, and an empty result means that nobody has it. Without an
 * application object the lookups fall back to the built-in table.
 */
#include "services/StudyPoints.h"

#include "platform/afx/StringTable.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"

#include <QFileInfo>

namespace studypoints_detail {

// The name of a title's label: its section, and its key as a format of the number. The key is made
// only where it is looked up (a report asks for some hundred titles the program's table holds).
struct TitleName
{
    // Both texts are held as pointers and not copied, so they must outlive the object; string
    // literals do.
    const char16_t* section;
    const char16_t* keyFormat;
    int number;

    CString Key() const
    {
        CString key;
        key.Format(keyFormat, number);
        return key;
    }
};

// A title from the language's own source; a missing one comes from the user's titles file of that
// language, and is empty when that lacks it too (no titles ship with the program).
CString TitleOrUserTitle(const CString& fromSource, bool found, const LabelMap* userTitles, const TitleName& name)
{
    if (found)
        return fromSource;
    // Returns before the key is built, which spares the formatting when there is no user file to
    // search.
    if (userTitles == nullptr || userTitles->empty())
        return CString();
    return LookupLabel(*userTitles, CString(name.section), name.Key(), CString());
}

CString ModuleTitle(const CStringTable* module, long long id, const LabelMap* userTitles, const TitleName& name)
{
    CString text;
    // The range is tested before the cast, so an id outside 1 to 65535 counts as not found: song
    // 70000 of the first book gives 71499. A null module means the built-in table.
    const bool found = id > 0 && id <= 0xFFFF && text.LoadString(module ? module : &CStringTable::BuiltIn(),
                                                                 static_cast<UINT>(id));
    return TitleOrUserTitle(text, found, userTitles, name);
}

CString LabelTitle(const LabelMap* labels, const LabelMap* userTitles, const TitleName& name)
{
    // The error text serves as the mark for "not found", both for a missing key and for a missing
    // label map. A label with exactly this text would also count as missing.
    const CString missing(LABEL_ERROR_TEXT);
    const CString text = labels ? LookupLabel(*labels, CString(name.section), name.Key(), missing) : missing;
    return TitleOrUserTitle(text, text != missing, userTitles, name);
}

// The number alone when the title is unknown.
CString Numbered(const char16_t* format, int number, const CString& title)
{
    CString text;
    if (title.IsEmpty()) {
        // Keeps the format up to its first space: "%03d - %s" becomes "%03d", and song 7 without a
        // title gives "007". A format passed here must therefore begin with the number and have a
        // space after it.
        CString numberFormat(format);
        numberFormat = numberFormat.Left(numberFormat.Find(u' '));
        text.Format(numberFormat, number);
    } else {
        text.Format(format, number, title);
    }
    return text;
}

}  // namespace studypoints_detail

CString GetSongTitle(int language, int song, bool secondSongBook, bool withNumber)
{
    using namespace studypoints_detail;
    const CHalvornApp* app = AfxGetHalvornApp();
    const LabelMap* userTitles = app ? &app->m_mapGroupTitles : nullptr;
    const TitleName name{secondSongBook ? u"NewJoyfulSongTitles" : u"NewSongTitles", u"SongTitle%d", song};
    CString title;
    if (!IsValidLanguageId(language) || !IsLabelsFileLanguage(language)) {
        // Song 1 has id 1500 in the first book and 6001 in the second. The sum is made in long
        // long, so that an extreme song number cannot overflow before ModuleTitle tests the range.
        const long long id = (secondSongBook ? 6000LL : 1499LL) + song;
        title = ModuleTitle(app ? app->m_hGroupResources : nullptr, id, userTitles, name);
    } else {
        title = LabelTitle(app ? &app->m_mapGroupLabels : nullptr, userTitles, name);
    }
    return withNumber ? Numbered(u"%03d - %s", song, title) : title;
}

// Reads the program's language, labels and titles, whereas GetStudyPointOrLessonTitle works with
// the group's.
CString GetFirstStudyPointTitle(bool series2019)
{
    using namespace studypoints_detail;
    const CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH;
    const LabelMap* userTitles = app ? &app->m_mapProgramTitles : nullptr;
    const TitleName name = series2019 ? TitleName{u"StudyPoints2019", u"IDS_STR_NEW_STUDY_POINT_%02d", 1}
                                      : TitleName{u"StudyPoints", u"IDS_STR_STUDY_POINT_%02d", 1};
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language))
        return LabelTitle(app ? &app->m_mapProgramLabels : nullptr, userTitles, name);
    return ModuleTitle(app ? app->m_hProgramResources : nullptr, series2019 ? 6201 : 2201, userTitles, name);
}

CString GetStudyPointOrLessonTitle(int kind, WORD number, bool withNumber)
{
    using namespace studypoints_detail;
    // Number 0 means that no point is set and gives an empty text; an unknown kind gives the error
    // text instead.
    if (number == 0)
        return CString();
    if (kind != STUDY_POINT_KIND_2019 && kind != STUDY_POINT_KIND_LESSON)
        return CString(LABEL_ERROR_TEXT);

    const CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nGroupLanguage : LANGUAGE_ENGLISH;
    const LabelMap* userTitles = app ? &app->m_mapGroupTitles : nullptr;
    const TitleName name = kind == STUDY_POINT_KIND_2019
                               ? TitleName{u"StudyPoints2019", u"IDS_STR_NEW_STUDY_POINT_%02d", number}
                               : TitleName{u"LovePeopleLessons", u"IDS_STR_LOVE_PEOPLE_LESSON%d", number};
    CString title;
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language)) {
        title = LabelTitle(app ? &app->m_mapGroupLabels : nullptr, userTitles, name);
    } else {
        // Point 5 has id 6205 and lesson 3 has id 6510. Only the low byte of a lesson number is
        // used, which keeps those ids between 6507 and 6762.
        const UINT id = kind == STUDY_POINT_KIND_2019 ? 6200u + number : 6507u + (number & 0xFFu);
        title = ModuleTitle(app ? app->m_hGroupResources : nullptr, id, userTitles, name);
    }
    return withNumber ? Numbered(u"%d - %s", number, title) : title;
}

// Gives bare file names without their folder, and either pointer may be null. When no folder holds
// the image, the result is false and the outputs are left as they were.
bool FindSlipTemplate(int language, CString* pImageFile, CString* pStyleSheetFile)
{
    // The Slovenian slips are the English ones.
    CString code = GetLanguageCode(language == 9 ? LANGUAGE_ENGLISH : language);
    code.MakeLower();
    CString image;
    image.Format(u"s-89-%s.jpg", code);
    CString styleSheet;
    styleSheet.Format(u"s-89-%s.css", code);

    // Searched in this order, and the first folder with the language's image wins, so a folder for
    // newer slips belongs at the front.
    static const char16_t* const folders[] = {
        u"AssignmentSlips/2023-11/", u"AssignmentSlips/2020-11/", u"AssignmentSlips/2020/",
        u"AssignmentSlips/2019/",    u"AssignmentSlips/",
    };
    const CString dataFolder = GetAppDataFolder();
    for (const char16_t* folder : folders) {
        // Only the image is looked for; the style sheet's name is made from the same code without
        // a test that the file exists.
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

// With point 0 the reference names the lesson alone: "Lesson %d point %d" with lesson 4 becomes
// "Lesson 4". Text after the second number is kept.
CString FormatLessonReference(const CString& format, int lesson, int point)
{
    CString text;
    if (point != 0) {
        text.Format(format, lesson, point);
        return text;
    }
    // Take out the second number and the word before it ("point %d"), with the space before them.
    QString shortened = format.ToQString();
    const qsizetype first = shortened.indexOf(QStringLiteral("%d"));
    const qsizetype second = first < 0 ? -1 : shortened.indexOf(QStringLiteral("%d"), first + 2);
    if (second > first) {
        // Walks back from the second number over the spaces, the word and the spaces before it: in
        // the example from 16 to 15, 10 and 9. The bound first + 2 stops each loop right after the
        // first "%d", so that one is never cut, even in "%d:%d", which becomes "%d".
        qsizetype start = second;
        while (start > first + 2 && shortened.at(start - 1).isSpace())
            --start;
        while (start > first + 2 && !shortened.at(start - 1).isSpace())
            --start;
        while (start > first + 2 && shortened.at(start - 1).isSpace())
            --start;
        if (start >= first + 2) {
            shortened.remove(start, second + 2 - start);
            text.Format(CString(shortened), lesson);
            return text;
        }
    }
    // Reached when the format has fewer than two "%d"; it is then used as it stands.
    text.Format(format, lesson, point);
    return text;
}

CString GetTitlesSourceHint(int language, bool songs)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return CString();
    // Title number 1 stands for the whole list. If it is found, in the user's own file too, no
    // hint is given.
    const bool missing = songs ? GetSongTitle(language, 1, false, false).IsEmpty()
                               : GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 1, false).IsEmpty();
    if (!missing)
        return CString();
    CString hint;
    hint.Format(LoadText(songs ? 47582 : 47583), app->GetUserTitlesPath(language).GetString());
    return hint;
}
