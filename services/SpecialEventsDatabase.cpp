// The special-events database file: read once at start-up into the application's map, rewritten
// whole after every change.
#include "events/SpecialEventsXml.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"
#include "platform/xml/XmlLimits.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/StudyPoints.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsXml.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <tinyxml2.h>


namespace {

constexpr UINT IDS_EVENTS_KEPT_ASIDE = 46710;
constexpr UINT IDS_EVENTS_UNUSABLE = 46711;
constexpr UINT IDS_EVENTS_NEWER = 46713;
constexpr UINT IDS_EVENTS_NOT_SAVED = 46714;
constexpr UINT IDS_EVENTS_DAMAGED = 47127;

// A bare root element with the current version. It replaces a file that was set aside, and it is
// the starting document of a save that finds no file.
const char kEmptyDatabase[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SpecialEvents Version=\"1.1\"/>\n";

// The installed default is named with an upper-case extension; either spelling is the database.
CString SpecialEventsPath()
{
    const CString folder = GetAppDataFolder();
    const CString lower = folder + u"HLVN_SpecialEventsDatabase.xml";
    const CString upper = folder + u"HLVN_SpecialEventsDatabase.XML";
    if (!QFileInfo::exists(lower.ToQString()) && QFileInfo::exists(upper.ToQString()))
        return upper;
    // The lower-case name wins when both files exist and also when neither does, so a newly
    // written database gets that name.
    return lower;
}

// A count of zero or more is passed to the format ahead of the two names; the default of -1 leaves
// it out. The placeholders of the string must match the chosen order, because Format cannot check
// them.
void Warn(UINT id, const CString& first, const CString& second = CString(), int count = -1)
{
    CString text;
    if (count >= 0)
        text.Format(LoadText(id), count, static_cast<LPCTSTR>(first), static_cast<LPCTSTR>(second));
    else
        text.Format(LoadText(id), static_cast<LPCTSTR>(first), static_cast<LPCTSTR>(second));
    AfxMessageBox(text.ToQString(), MB_OK | MB_ICONWARNING);
}

// The outcomes differ in what a save may do next: Missing starts a new file, Unreadable (it exists
// but cannot be opened) stops the save, and Damaged (content refused) has the file set aside
// first.
enum class ParseOutcome { Parsed, Missing, Unreadable, Damaged };

// Damaged: reason (when asked for) names the file and what is wrong with it.
ParseOutcome ParseFile(const CString& path, tinyxml2::XMLDocument& document, CString* reason = nullptr)
{
    const auto damaged = [&path, reason](const QString& why) {
        if (reason)
            *reason = CString(QStringLiteral("%1: %2").arg(path.ToQString(), why));
        return ParseOutcome::Damaged;
    };
    QFile file(path.ToQString());
    if (!file.exists())
        return ParseOutcome::Missing;
    // Tested before reading, so that an oversized file is never brought into memory.
    if (file.size() > XmlLimits::kMaxFileBytes)
        return damaged(XmlLimits::TooLargeText());
    if (!file.open(QIODevice::ReadOnly))
        return ParseOutcome::Unreadable;
    const QByteArray bytes = file.readAll();
    const QString refused = XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!refused.isEmpty())
        return damaged(refused);
    // Zero means that no bad line was found. The bytes are tested here because tinyxml2 does not
    // itself reject text that is not valid UTF-8.
    if (const int line = ToolsLib::Xml::FirstBadUtf8Line(bytes))
        return damaged(ToolsLib::Xml::NotUtf8Text(line));
    if (document.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size())) != tinyxml2::XML_SUCCESS)
        return damaged(QStringLiteral("damaged XML, %1 (line %2)")
                           .arg(ToolsLib::Xml::ParseErrorInWords(document.ErrorID()))
                           .arg(document.ErrorLineNum()));
    // Well-formed XML with another root counts as damaged too. Callers rely on this: after Parsed
    // they dereference the root without testing it.
    if (FindSpecialEventsRoot(document) == nullptr)
        return damaged(QStringLiteral("not a special events database"));
    return ParseOutcome::Parsed;
}

// Moves a damaged file aside and puts an empty database in its place; false when it could not.
bool SetAside(const CString& path)
{
    // The rename comes first and the new file is written only if it succeeded. A failed rename
    // therefore leaves the old file in place, and a failed write still leaves its content under
    // the new name.
    const QString aside = FreeNameBeside(path.ToQString(), QStringLiteral("damaged"), COleDateTime::GetCurrentTime());
    if (!QFile::rename(path.ToQString(), aside) || !WriteFileAtomically(path, QByteArray(kEmptyDatabase))) {
        Warn(IDS_EVENTS_UNUSABLE, path);
        return false;
    }
    Warn(IDS_EVENTS_KEPT_ASIDE, path, CString(aside));
    return true;
}

// The file as it was last read or written here. A save that finds the file unchanged since (same
// size and time) starts from this instead of parsing the whole file again; any other file is parsed,
// so what the writer keeps of the old elements is always the file's.
struct FileShell
{
    CString path;
    // -1 until something has been remembered; TakeShell then refuses the copy.
    qint64 size = -1;
    QDateTime modified;
    tinyxml2::XMLDocument document;
};

FileShell& Shell()
{
    static FileShell shell;
    return shell;
}

// Size and time are read from the disk here, so after a save this must be called only once the
// file has been written. Called earlier, it would pair the new document with the old file's stamp,
// and the next save would parse the file again.
void RememberShell(const CString& path, const tinyxml2::XMLDocument& document)
{
    FileShell& shell = Shell();
    const QFileInfo file(path.ToQString());
    shell.path = path;
    shell.size = file.size();
    shell.modified = file.lastModified();
    shell.document.Clear();
    document.DeepCopy(&shell.document);
}

bool TakeShell(const CString& path, tinyxml2::XMLDocument& document)
{
    const FileShell& shell = Shell();
    const QFileInfo file(path.ToQString());
    if (shell.path != path || shell.size < 0 || !file.exists() || file.size() != shell.size ||
        file.lastModified() != shell.modified || FindSpecialEventsRoot(const_cast<tinyxml2::XMLDocument&>(shell.document)) == nullptr)
        return false;
    // The caller gets a copy because the writer changes the document. If the save then fails, the
    // remembered one still matches the file on disk.
    shell.document.DeepCopy(&document);
    return true;
}

// Bundles the lookups that the XML writer calls back for: language codes, dates in the language's
// form, and song titles. An unknown menu id gives an empty language code.
SpecialEventsWriteContext MakeWriteContext()
{
    SpecialEventsWriteContext context;
    context.groupLanguageCode = [](int menuId) {
        const int language = GetGroupCommandLanguage(menuId);
        return IsValidLanguageId(language) ? GetLanguageCode(language).MakeLower() : CString();
    };
    context.formatDate = [](const COleDateTime& date, const CString& format) {
        return FormatDateForLanguage(date, format);
    };
    context.shortDate = [](const COleDateTime& date) { return date.Format(VAR_DATEVALUEONLY); };
    context.songTitle = [](int song, const COleDateTime& date) {
        if (song <= 0)
            return CString();
        CHalvornApp* app = AfxGetHalvornApp();
        // The date of the event decides which song book the number refers to, and the title comes
        // without its number. With no application object the English titles are used.
        return GetSongTitle(app ? app->GetActiveGroupLanguage() : LANGUAGE_ENGLISH, song, UseNewSongBook(date), false);
    };
    context.durationShortFormat = LoadText(981);
    return context;
}

} // namespace

// Fills the map from the file and decides whether later saves are allowed. A missing file leaves
// an empty map with saving enabled. An unreadable or damaged one sets the blocked flag, which
// makes WriteSpecialEventsDatabaseFile refuse, so the empty map cannot overwrite the user's
// events.
void CHalvornApp::LoadSpecialEventsDatabase()
{
    // Left as it is, as the other databases are, until it is repaired or a backup restored.
    const auto refuseDamaged = [this](const QString& reason) {
        CString text;
        text.Format(LoadText(IDS_EVENTS_DAMAGED), static_cast<LPCTSTR>(CString(reason)));
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONWARNING);
        m_bSpecialEventsFileBlocked = true;
    };
    m_mapSpecialEvents.clear();
    m_bSpecialEventsFileBlocked = false;
    m_strSpecialEventsPath = SpecialEventsPath();
    // Installed before the file is read, because several outcomes below return early and changes
    // made after them must still reach the writer.
    m_saveSpecialEventsDatabase = [this] { WriteSpecialEventsDatabaseFile(); };

    const CString& path = m_strSpecialEventsPath;
    tinyxml2::XMLDocument document;
    CString reason;
    switch (ParseFile(path, document, &reason)) {
    case ParseOutcome::Missing:
        return;  // the first save writes it
    case ParseOutcome::Unreadable:
        LoadXmlDocument(path, document);  // reports why
        m_bSpecialEventsFileBlocked = true;
        return;
    case ParseOutcome::Damaged:
        refuseDamaged(reason.ToQString());
        return;
    case ParseOutcome::Parsed:
        break;
    }

    tinyxml2::XMLElement* root = FindSpecialEventsRoot(document);
    SpecialEventsReadReport report;
    try {
        ReadSpecialEventsXml(*root, m_mapSpecialEvents, COleDateTime::GetCurrentTime(), &report);
    } catch (const ToolsLib::Xml::BadValue& bad) {
        // The reader may have added some events before it met the bad value. They are dropped, so
        // that the program does not work with half a database.
        m_mapSpecialEvents.clear();
        refuseDamaged(QStringLiteral("%1: %2").arg(path.ToQString(), bad.Text()));
        return;
    }

    // A later version's file may hold what this one rewrites differently: keep the file as it was.
    // Events without a date and earlier events of a date stay in the file at every save.
    const bool newer = SpecialEventsFileIsNewer(*root);
    if (newer) {
        const QString copy = FreeNameBeside(path.ToQString(), QStringLiteral("newer"), COleDateTime::GetCurrentTime());
        // Without a copy the original is the only one, so saving is blocked and the warning names
        // the original itself.
        const bool kept = QFile::copy(path.ToQString(), copy);
        if (!kept)
            m_bSpecialEventsFileBlocked = true;
        Warn(IDS_EVENTS_NEWER, path, kept ? CString(copy) : path);
    }

    // An older file is brought to version 1.1 at once rather than at the first change. A blocked
    // file is left alone.
    if (SpecialEventsFileIsOlder(*root) && !m_bSpecialEventsFileBlocked) {
        root->SetAttribute("Version", "1.1");
        WriteSpecialEventsXml(*root, m_mapSpecialEvents, MakeWriteContext());
        SaveXmlDocument(path, document);
    }
    RememberShell(path, document);
}

// Returns true when no field held the old name, and false only when the changed map could not be
// written; the new name then stays in memory. The match is exact, including case.
bool CHalvornApp::RenameInSpecialEvents(const CString& oldName, const CString& newName)
{
    bool changed = false;
    const auto rename = [&](CString& name) {
        // Without the test for an empty old name, every unfilled field would match and receive the
        // new name.
        if (!oldName.IsEmpty() && name == oldName) {
            name = newName;
            changed = true;
        }
    };
    for (auto& [key, event] : m_mapSpecialEvents) {
        MemorialInfo& memorial = event.MemorialInfo;
        // The list holds pointers, so that the fields of the event are changed and not copies of
        // them. A new name field in this record must be added here, or a rename will miss it.
        for (CString* name : {&memorial.VideoConferenceHost, &memorial.VideoConferenceCohost, &memorial.ZoomAttendant,
                              &memorial.Chairman, &memorial.PrayerOpen, &memorial.PrayerClose, &memorial.Speaker,
                              &memorial.PrayerBread, &memorial.PrayerWine})
            rename(*name);
        BethelSpeakerServiceTalkInfo& bethel = event.BethelSpeakerServiceTalkInfo;
        for (CString* name : {&bethel.VideoConferenceHost, &bethel.VideoConferenceCohost, &bethel.Chairman,
                              &bethel.PrayerOpen, &bethel.Speaker})
            rename(*name);
    }
    return !changed || WriteSpecialEventsDatabaseFile();
}

// Starts from the file's own document, remembered or parsed afresh, and lets the writer put the
// map's events into it, so that elements the map does not hold can survive. False means that the
// changes are in memory only.
bool CHalvornApp::WriteSpecialEventsDatabaseFile()
{
    const CString& path = m_strSpecialEventsPath;
    if (m_bSpecialEventsFileBlocked) {
        Warn(IDS_EVENTS_NOT_SAVED, path);
        return false;
    }
    tinyxml2::XMLDocument document;
    switch (TakeShell(path, document) ? ParseOutcome::Parsed : ParseFile(path, document)) {
    case ParseOutcome::Parsed:
        break;
    case ParseOutcome::Unreadable:
        LoadXmlDocument(path, document);  // reports why
        return false;
    case ParseOutcome::Damaged:
        // Changed behind our back since start-up: keep that file too.
        if (!SetAside(path))
            return false;
        [[fallthrough]];
    case ParseOutcome::Missing:
        // A failed parse may have left part of the damaged content or an error state in the
        // document. It is reset to the empty database, which also guarantees the root dereferenced
        // below.
        document.Clear();
        document.Parse(kEmptyDatabase);
        break;
    }
    WriteSpecialEventsXml(*FindSpecialEventsRoot(document), m_mapSpecialEvents, MakeWriteContext());
    if (!SaveXmlDocument(path, document))
        return false;
    // Reached only after a successful save, so the remembered document and the file on disk agree.
    RememberShell(path, document);
    return true;
}
