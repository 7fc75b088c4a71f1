/*
 * Keeps the current application object and the state behind it: languages, string tables, labels
 * and settings read from the profile. LoadLanguageResources uses the pack table from
 * InitLanguageTables and the override from ApplyLanguageCommandLine, so both run before it.
 * LoadActiveGroupLanguage follows, since a group without its own choice takes the program
 * language. Program strings go through a process-wide table pointer, group strings through a
 * pointer in the object; the object owns the loaded packs, so these pointers must not outlive
 * them. Schedule type lookups read the profile on each call and keep no copy.
 */
#include "services/HalvornApp.h"

#include "platform/afx/StringTable.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/WindowMessages.h"
#include "services/AppMessages.h"
#include "services/ProcessRunner.h"
#include "services/DataFolders.h"
#include "services/Languages.h"
#include "services/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>

namespace {

CHalvornApp* g_pHalvornApp = nullptr;

// Readers join the pieces in order whatever their length, so this bounds what is written, not what
// can be read. With 250 characters a piece, the limit below comes to 4000 pieces.
constexpr int kLongProfileTextPiece = 250;
// The longest long text (notes, rota texts) stays far below a million characters.
constexpr int kLongProfileTextMaxPieces = 1000000 / kLongProfileTextPiece;

// An argument that stands for an option rather than a file: "-x", or "/x" unless it names a file
// (on this platform absolute paths begin with a slash too).
bool IsCommandLineOption(const QString& argument)
{
    if (argument.startsWith(u'-')) {
        return true;
    }
    return argument.startsWith(u'/') && !QFileInfo::exists(argument);
}

QStringList ProcessArguments()
{
    // Without a QCoreApplication there are no arguments to ask for; the empty list makes both
    // command-line parsers do nothing.
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

}  // namespace

CHalvornApp* AfxGetHalvornApp() { return g_pHalvornApp; }

CHalvornApp& TheApp()
{
    if (!g_pHalvornApp) {
        qFatal("the application object is used before it exists");
    }
    return *g_pHalvornApp;
}

// The initializer saves the object that was current before the body replaces it, so nested objects
// form a chain that the destructors walk back.
CHalvornApp::CHalvornApp() : CWinAppProfile(u"Halvorn"), m_pPreviousApp(g_pHalvornApp)
{
    g_pHalvornApp = this;
    // The position in this table is the message's index: it selects the registered name and the
    // slot in m_arrRegisteredMessages. The entries must therefore keep the order of
    // GetRegisteredMessageString, and their number must equal REGISTERED_MESSAGE_COUNT: a larger
    // count would leave null pointers at the end for the loop to write through.
    UINT* const ids[REGISTERED_MESSAGE_COUNT] = {
        &UM_DYN_COMBO_ITEM_DELETED, &UWM_ARE_YOU_ME, &UWM_OPEN_DLG_FILE, &WM_TRAY_CALLBACK,
        &UWM_POPUP_REMINDER, &UWM_REBUILD_STUDENT_HISTORY, &UWM_UPDATE_STUDY_POINT, &UWM_DELETE_NAME_HISTORY,
        &UWM_SELECT_MEETING_DATE, &UWM_EXPORT_TO_XML, &UWM_HTMLVIEW_CHANGE_ZOOM, &UWM_REFRESHED_SPECIAL_EVENTS,
        &UWM_SET_TMBL_FILENAME, &UWM_GET_TMBL_FILENAME, &UWM_UPDATE_LABELS, &UWM_GET_DATE,
        &UWM_MWB_EXPORT, &UWM_UPDATE_PREVIEW, &UWM_VIEW_CSS, &UWM_VIEW_XSL,
        &UWM_VIEW_XML, &UWM_VIEW_HTML, &UWM_INIT_BROTHER_COMBOS, &UWM_UPDATE_MOST_RECENT_LIST,
        &UWM_FIND, &UWM_FIND_NEXT, &UWM_POPUP_CLOSED, &UWM_SET_MODIFIED,
    };
    for (int i = 0; i < REGISTERED_MESSAGE_COUNT; ++i) {
        *ids[i] = RegisterWindowMessage(GetRegisteredMessageString(i));
        m_arrRegisteredMessages[static_cast<std::size_t>(i)] = *ids[i];
    }
}

UINT CHalvornApp::GetRegisteredMessage(int index) const
{
    // An index outside the table gives 0, the same value the message members hold before
    // registration.
    return index >= 0 && index < REGISTERED_MESSAGE_COUNT ? m_arrRegisteredMessages[static_cast<std::size_t>(index)] : 0;
}

bool CHalvornApp::IsExternalProgramRunning() const { return ::IsExternalProgramRunning(); }

void CHalvornApp::OpenProgramProfile()
{
    OpenProfileStores();
    SetRegistryKey(u"Halvorn");
    LoadStdProfileSettings(8);
}

CHalvornApp::~CHalvornApp()
{
    // Members are destroyed after this body, the pack among them, so the process-wide pointer has
    // to let go of it here. The comparison leaves the pointer alone when another object has since
    // installed its own table.
    if (m_hProgramResources && AfxGetResourceStrings() == m_hProgramResources) {
        AfxSetResourceStrings(nullptr);
    }
    if (m_hProgramResources) {
        InstallQtTranslations(LANGUAGE_ENGLISH);
    }
    // Only the current object hands the role back; one that is no longer current leaves the
    // pointer as it is.
    if (g_pHalvornApp == this) {
        g_pHalvornApp = m_pPreviousApp;
    }
}

// ---------------------------------------------------------------------------------------------------
// Languages and resources

void CHalvornApp::InitLanguageTables()
{
    // The "none" command stands for the program language as it is now; LoadLanguageResources
    // refreshes this entry whenever that language changes.
    m_mapGroupCommandLanguage[GROUP_COMMAND_NONE] = m_nProgramLanguage;
    m_mapLanguageLibrary.clear();
    for (int id = 0; id < LANGUAGE_COUNT; ++id) {
        m_mapGroupCommandLanguage[GetLanguageGroupCommand(id)] = id;
        const CString pack = GetLanguageResourcePackName(id);
        // A language without a pack gets no entry, and the lookups elsewhere take a missing entry
        // to mean that there is nothing to load.
        if (!pack.IsEmpty()) {
            m_mapLanguageLibrary[id] = pack;
        }
    }
}

void CHalvornApp::ApplyLanguageCommandLine() { ApplyLanguageCommandLine(ProcessArguments()); }

// Only records the override; it takes effect at the next LoadLanguageResources. The option name
// matches in any case and the code is upper-cased, so "/Lang=xy" looks up "XY". The loop runs on
// after a match, so the last accepted "/lang" wins.
void CHalvornApp::ApplyLanguageCommandLine(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        const qsizetype equals = argument.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        if (CString(argument.left(equals)).CompareNoCase(CString(u"/lang")) != 0) {
            continue;
        }
        CString code(argument.mid(equals + 1));
        code.MakeUpper();
        // The code becomes part of a file name: only the table's own codes may get there.
        if (FindLanguageByCode(code) < 0) {
            qWarning("ignoring /lang with the unknown language code \"%s\"", qPrintable(code.ToQString()));
            continue;
        }
        m_strLanguageLibraryOverride = GetLanguageFilesFolder() + MakeResourcePackName(code);
        m_nLanguageLibraryOverride = FindLanguageByCode(code);
    }
}

void CHalvornApp::ParseStartupFile() { ParseStartupFile(ProcessArguments()); }

// Only the first argument that is not an option is considered. If it is missing or is a folder the
// search ends there, so in "-x missing.dat real.dat" the second file is not tried and nothing is
// pending.
void CHalvornApp::ParseStartupFile(const QStringList& arguments)
{
    m_bStartupFilePending = false;
    // The first argument after the program that is not an option names the file.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty() || IsCommandLineOption(argument)) {
            continue;
        }
        const QFileInfo info(argument);
        if (info.exists() && info.isFile()) {
            m_bStartupFilePending = true;
            // Absolute, so that a running instance that gets it handed over opens the same file.
            m_strStartupFile = CString(info.absoluteFilePath());
        }
        return;
    }
}

void CHalvornApp::LoadLanguageResources(int language)
{
    if (!IsValidLanguageId(language)) {
        qWarning("the saved program language %d is unknown; using English", language);
        language = LANGUAGE_ENGLISH;
    }
    m_nProgramLanguage = language;
    m_mapGroupCommandLanguage[GROUP_COMMAND_NONE] = language;
    m_mapProgramTitles.clear();
    ReadLabelsFile(GetUserTitlesPath(language), m_mapProgramTitles);
    // Qt's own texts (buttons, file dialogs, key names) stay English with the program's until a
    // pack of the program's texts has loaded: one window, one language.
    InstallQtTranslations(LANGUAGE_ENGLISH);
    // The process-wide pointer is withdrawn before reset() frees the table it points to; the other
    // way round, a string lookup in between would read freed memory.
    if (m_hProgramResources && AfxGetResourceStrings() == m_hProgramResources) {
        AfxSetResourceStrings(nullptr);
    }
    m_hProgramResources = nullptr;
    m_pProgramPack.reset();

    // An override replaces the pack of whatever language was asked for, English included.
    // m_nProgramLanguage still holds the requested language, while packLanguage follows the pack
    // so that Qt's texts match the strings on screen.
    CString pack = m_strLanguageLibraryOverride;
    int packLanguage = m_nLanguageLibraryOverride;
    if (pack.IsEmpty() && language != LANGUAGE_ENGLISH) {
        const auto it = m_mapLanguageLibrary.find(language);
        if (it != m_mapLanguageLibrary.end()) {
            pack = GetLanguageFilesFolder() + it->second;
            packLanguage = language;
        }
    }
    if (pack.IsEmpty()) {
        return;
    }
    auto table = std::make_unique<CStringTable>();
    if (!QFileInfo(pack.ToQString()).isFile() || !table->LoadFromFile(pack.ToQString())) {
        return; // strings keep coming from the built-in table
    }
    // Moving the unique_ptr changes the owner but not the table's address, so the pointer
    // installed here stays valid for as long as m_pProgramPack holds the table.
    AfxSetResourceStrings(table.get());
    m_pProgramPack = std::move(table);
    m_hProgramResources = m_pProgramPack.get();
    InstallQtTranslations(packLanguage);
}

// Tests only that the pack file is there; it does not load it. InitLanguageTables must have run,
// or every language but English answers false.
bool CHalvornApp::HasInterfaceTexts(int language) const
{
    if (language == LANGUAGE_ENGLISH)
        return true;
    const auto it = m_mapLanguageLibrary.find(language);
    return it != m_mapLanguageLibrary.end() && QFileInfo((GetLanguageFilesFolder() + it->second).ToQString()).isFile();
}

// ---------------------------------------------------------------------------------------------------
// Labels

CString CHalvornApp::GetLabelsIniPath(int language) const
{
    const CString name = GetLanguageLabelsFileName(language);
    return name.IsEmpty() ? CString() : GetLanguageFilesFolder() + name;
}

CString CHalvornApp::GetUserTitlesPath(int language) const
{
    // An unknown id takes the English code, so the path always names a language's file.
    const CString code = GetLanguageCode(IsValidLanguageId(language) ? language : LANGUAGE_ENGLISH);
    return GetAppDataFolder() + u"Halvorn_Titles_" + code + u".INI";
}

// The date names are built from the object's own label map and language for the chosen side, not
// from the arguments. So map must be that side's member map, and m_nGroupLanguage or
// m_nProgramLanguage must already be set to language.
void CHalvornApp::LoadLanguageLabels(LabelMap& map, int language, bool group)
{
    map.clear();
    ReadLabelsFile(GetLabelsIniPath(language), map);
    LoadDayAndMonthNames(group);
}

void CHalvornApp::LoadDayAndMonthNames(bool group)
{
    const int language = group ? m_nGroupLanguage : m_nProgramLanguage;
    if (!IsDateNameLanguage(language)) {
        return;
    }
    const LabelMap& labels = group ? m_mapGroupLabels : m_mapProgramLabels;
    DateNameMap& names = group ? m_mapGroupDateNames : m_mapProgramDateNames;
    std::vector<CString>& months = names[DateNameMonths];
    std::vector<CString>& monthsShort = names[DateNameMonthsAbbreviated];
    std::vector<CString>& days = names[DateNameDays];
    std::vector<CString>& daysShort = names[DateNameDaysAbbreviated];
    // The loops below append, so without clearing, a second load would leave 14 days and 24
    // months.
    months.clear();
    monthsShort.clear();
    days.clear();
    daysShort.clear();
    // A name the labels file does not give, or gives blank (or no labels file at all), comes from
    // the locale data.
    const auto name = [&](const char16_t* section, const CString& key, DateNameKind kind, int index) {
        const CString text = LookupLabel(labels, section, key, CString());
        CString blank(text);
        blank.Trim();
        return blank.IsEmpty() ? GetLocaleDateName(language, kind, index) : text;
    };
    CString key;
    // Day keys count from 0 and month keys from 1, while the locale data counts both from 0:
    // "Day0" goes with index 0, and "Month1" with index 0 as well.
    for (int d = 0; d < 7; ++d) {
        key.Format(u"Day%d", d);
        days.push_back(name(u"Days", key, DateNameDays, d));
        daysShort.push_back(name(u"DaysAbbreviated", key, DateNameDaysAbbreviated, d));
    }
    for (int m = 1; m <= 12; ++m) {
        key.Format(u"Month%d", m);
        months.push_back(name(u"Months", key, DateNameMonths, m - 1));
        monthsShort.push_back(name(u"MonthsAbbreviated", key, DateNameMonthsAbbreviated, m - 1));
    }
}

// The language only selects the branch. The text itself comes from whichever group labels or pack
// are loaded, so LoadActiveGroupLanguage must have run for that same language.
CString CHalvornApp::GetTranslatedString(int language, const CString& section, UINT stringId,
                                         const CString& key) const
{
    // A text that the labels file or the group's pack lacks is written in English: no labels files
    // ship, and a schedule with English words reads better than one with error marks.
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language)) {
        const auto s = m_mapGroupLabels.find(section);
        if (s != m_mapGroupLabels.end()) {
            if (const auto k = s->second.find(key); k != s->second.end())
                return k->second;
        }
        return GetEnglishText(stringId);
    }
    // Without a group module strings come from the program's own table, as Windows reads the
    // program file when no module is given.
    const CStringTable* module = m_hGroupResources ? m_hGroupResources : &CStringTable::BuiltIn();
    CString text;
    // A pack may lack single strings; each of them falls back to English on its own, without
    // giving up the rest of the pack.
    if (!text.LoadString(module, stringId)) {
        return GetEnglishText(stringId);
    }
    return text;
}

CString GetGroupText(UINT stringId, const char16_t* key, const char16_t* section)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    if (!app) {
        return CString(LABEL_ERROR_TEXT);
    }
    // The section and key name a label only in a labels-file language; a report asks some thousands
    // of times, so they are made only there.
    const int language = app->m_nGroupLanguage;
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language))
        return app->GetTranslatedString(language, CString(section), stringId, CString(key));
    return app->GetTranslatedString(language, CString(), stringId, CString());
}

// ---------------------------------------------------------------------------------------------------
// Foreign-language group

int GetForeignGroupLanguage()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetProfileInt(u"Options", u"ForeignGroupLanguage", GROUP_COMMAND_NONE) : GROUP_COMMAND_NONE;
}

void SetForeignGroupLanguage(int commandId)
{
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        app->WriteProfileInt(u"Options", u"ForeignGroupLanguage", commandId);
    }
}

int CHalvornApp::GetActiveGroupLanguage()
{
    const auto it = m_mapGroupCommandLanguage.find(GetForeignGroupLanguage());
    // A stored command that the table does not know, or a table not yet built, gives the program
    // language.
    return it == m_mapGroupCommandLanguage.end() ? m_nProgramLanguage : it->second;
}

// Clears everything of the previous group before loading, so a pack or labels file that fails to
// load leaves English texts instead of the last group's. The language is set first because the
// date names loaded through LoadLanguageLabels read it from the member.
int CHalvornApp::LoadActiveGroupLanguage()
{
    m_nGroupLanguage = GetActiveGroupLanguage();
    m_pGroupPack.reset();
    m_hGroupResources = nullptr;
    m_mapGroupLabels.clear();
    m_mapGroupTitles.clear();
    ReadLabelsFile(GetUserTitlesPath(m_nGroupLanguage), m_mapGroupTitles);

    if (IsLabelsFileLanguage(m_nGroupLanguage)) {
        LoadLanguageLabels(m_mapGroupLabels, m_nGroupLanguage, true);
        return m_nGroupLanguage;
    }
    if (m_nGroupLanguage == LANGUAGE_ENGLISH) {
        m_hGroupResources = &CStringTable::BuiltIn();
        return m_nGroupLanguage;
    }
    const auto it = m_mapLanguageLibrary.find(m_nGroupLanguage);
    if (it != m_mapLanguageLibrary.end()) {
        const CString path = GetLanguageFilesFolder() + it->second;
        auto table = std::make_unique<CStringTable>();
        if (QFileInfo(path.ToQString()).isFile() && table->LoadFromFile(path.ToQString())) {
            m_pGroupPack = std::move(table);
            m_hGroupResources = m_pGroupPack.get();
        }
    }
    return m_nGroupLanguage;
}

// ---------------------------------------------------------------------------------------------------
// Long profile texts

CString& CHalvornApp::ReadProfileStringList(CString& out, const CString& section, const CString& prefix,
                                            const CString& strDefault)
{
    // -1 marks a text that was never stored, and only that or a damaged count gives the default. A
    // stored count of 0 is a text the user emptied and reads back as empty.
    const int count = GetProfileInt(section, prefix + u"Count", -1);
    if (count == -1) {
        out = strDefault;
        return out;
    }
    // No text the program keeps needs more pieces: a larger count is damaged, not a text to walk.
    if (count > kLongProfileTextMaxPieces) {
        qWarning("ignoring the damaged piece count %d of \"%s\"", count, qPrintable(prefix.ToQString()));
        out = strDefault;
        return out;
    }
    out.Empty();
    CString name;
    for (int i = 0; i < count; ++i) {
        name.Format(u"%s%d", prefix, i);
        out += GetProfileString(section, name, u"");
    }
    return out;
}

// Text of 600 characters becomes pieces 0 to 2 of 250, 250 and 100 characters with a count of 3.
// When a shorter text replaces a longer one, the old higher-numbered pieces stay in the profile,
// but the new count keeps the reader from reaching them.
void CHalvornApp::WriteProfileStringList(const CString& section, const CString& prefix, const CString& text)
{
    const int length = text.GetLength();
    int pieces = 0;
    CString name;
    for (int start = 0; start < length;) {
        int take = std::min(kLongProfileTextPiece, length - start);
        // Never cut a surrogate pair in two: neither half can be stored on its own.
        if (start + take < length && QChar::isHighSurrogate(text.GetAt(start + take - 1))) {
            --take;
        }
        name.Format(u"%s%d", prefix, pieces);
        WriteProfileString(section, name, text.Mid(start, take));
        start += take;
        ++pieces;
    }
    WriteProfileInt(section, prefix + u"Count", pieces);
}

// ---------------------------------------------------------------------------------------------------
// Schedule types

int CHalvornApp::GetActiveScheduleType()
{
    // More than a read: when the type is 0 or absent, the entry is written back as 0, and the
    // number of types likewise if it is 0 or absent. Callers that only ask for a section or the
    // report mode can therefore write to the profile.
    const int type = GetProfileInt(u"", u"ActiveScheduleType", 0);
    if (type != 0) {
        return type;
    }
    WriteProfileInt(u"", u"ActiveScheduleType", 0);
    if (GetProfileInt(u"", u"NumScheduleTypes", 0) != 0) {
        return 0;
    }
    WriteProfileInt(u"", u"NumScheduleTypes", 0);
    return 0;
}

void CHalvornApp::SetActiveScheduleType(int type) { WriteProfileInt(u"", u"ActiveScheduleType", type); }

CString& CHalvornApp::GetScheduleTypeSection(CString& out, const CString& section)
{
    const int type = GetActiveScheduleType();
    if (type == 0) {
        out = section;
    } else {
        // A registry path, not a text for the user: always the built-in form.
        CString format;
        // The format receives the type number first and the section second, so string 229 must
        // take an integer and then a string. For type 2, "Options" becomes
        // "ScheduleType2\Options"; type 0 uses the plain section and never gets here.
        format.LoadString(&CStringTable::BuiltIn(), 229);
        out.Format(format, type, section);
    }
    return out;
}

CString CHalvornApp::GetScheduleTypeSection(const CString& section)
{
    CString out;
    return GetScheduleTypeSection(out, section);
}

CString& CHalvornApp::GetActiveScheduleTypeDescription(CString& out)
{
    const int type = GetActiveScheduleType();
    if (type == 0) {
        // Type 0 has no description in the profile; its name is a program string and so follows
        // the interface language. The other types show the stored text, which is empty when none
        // was saved.
        out.LoadString(232);
        return out;
    }
    CString section;
    section.Format(u"ScheduleType%d", type);
    out = GetProfileString(section, u"Description", u"");
    return out;
}

// Goes through the section of the active type, so switching the schedule type also switches the
// report mode; a type with none stored gives 0.
int CHalvornApp::GetReportMode() { return GetProfileInt(GetScheduleTypeSection(u"Options"), u"ReportMode", 0); }
