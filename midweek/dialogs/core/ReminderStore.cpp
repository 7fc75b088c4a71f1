#include "midweek/dialogs/core/ReminderStore.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/xml/XmlLimits.h"
#include "services/DataFolders.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsXml.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <set>
#include <string>

namespace {

constexpr UINT IDS_SAVE_FILE_ERROR = 161;
constexpr UINT IDS_REMINDERS_KEPT_ASIDE = 46420;
constexpr UINT IDS_REMINDERS_UNUSABLE = 46421;
constexpr UINT IDS_REMINDERS_TWICE = 46422;
constexpr UINT IDS_REMINDERS_NOT_KEPT = 46423;
constexpr UINT IDS_REMINDERS_NOT_LOADED = 46600;


bool IsUsableRemindersDocument(const QByteArray& bytes)
{
    // The bounds every reader checks first: a hostile file must not hold the parser for minutes.
    if (!XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size())).isEmpty())
        return false;
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size())) != tinyxml2::XML_SUCCESS)
        return false;
    for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        if (std::string(element->Name()) == "Reminders")
            return true;
    }
    return false;
}

tinyxml2::XMLElement* FindRemindersRoot(tinyxml2::XMLDocument& document)
{
    for (tinyxml2::XMLElement* element = document.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        if (std::string(element->Name()) == "Reminders")
            return element;
    }
    return nullptr;
}

// A reminder element, as Save writes it back: "W" (or several), at most nine digits, no
// attributes, only text (CDATA or not) and comments inside. Anything else is left in the file as
// it stands.
bool IsReminderElement(const tinyxml2::XMLElement* element)
{
    const char* name = element->Name();
    std::size_t i = 0;
    while (name[i] == 'W')
        ++i;
    const std::size_t digits = i;
    while (name[i] >= '0' && name[i] <= '9')
        ++i;
    if (i == 0 || digits == 0 || i == digits || i - digits > 9 || name[i] != '\0' || element->FirstAttribute() != nullptr)
        return false;
    for (const tinyxml2::XMLNode* node = element->FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->ToText() == nullptr && node->ToComment() == nullptr)
            return false;
    }
    return true;
}

// The element's text: its text and CDATA children one after the other, so that a text written in
// several sections (one holding "]]>") reads back whole; comments are passed over.
QByteArray ReminderBytes(const tinyxml2::XMLElement* element)
{
    QByteArray text;
    for (const tinyxml2::XMLNode* node = element->FirstChild(); node != nullptr; node = node->NextSibling())
        if (node->ToText() != nullptr)
            text += node->Value();
    return text;
}

CString ReminderText(const tinyxml2::XMLElement* element)
{
    const QByteArray text = ReminderBytes(element);
    return CString::FromUtf8(text.constData(), static_cast<int>(text.size()));
}

// Why a reminder's text does not read (bytes that are not UTF-8), or empty: read with replacement
// marks it would be saved with them, so the file is refused instead.
QString UnreadableReminder(const tinyxml2::XMLElement& root)
{
    for (const tinyxml2::XMLElement* element = root.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        if (!IsReminderElement(element))
            continue;
        const QByteArray text = ReminderBytes(element);
        if (ToolsLib::Xml::FirstBadUtf8Line(text) != 0)
            return QStringLiteral("the text \"%1\" of <%2> on line %3 is not UTF-8")
                .arg(QString::fromLatin1(text.left(40)), QString::fromUtf8(element->Name()))
                .arg(element->GetLineNum());
    }
    return QString();
}

int KeyOfName(const CString& name)
{
    int i = 0;
    while (i < name.GetLength() && name.GetAt(i) == u'W')
        ++i;
    long long key = 0;
    for (; i < name.GetLength() && name.GetAt(i) >= u'0' && name.GetAt(i) <= u'9'; ++i)
    {
        key = key * 10 + (name.GetAt(i) - u'0');
        if (key > 2147483647LL)
            return 0;  // no date has that many digits
    }
    return static_cast<int>(key);
}

// The first week that the reminders under root name twice, or 0.
int WeekNamedTwice(const tinyxml2::XMLElement& root)
{
    std::set<int> keys;
    for (const tinyxml2::XMLElement* element = root.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        if (IsReminderElement(element) && !keys.insert(KeyOfName(CString::FromUtf8(element->Name()))).second)
            return KeyOfName(CString::FromUtf8(element->Name()));
    }
    return 0;
}

// Whether the file still holds two reminders for one week: another store may have saved over it
// since this one loaded it.
bool FileNamesAWeekTwice(const CString& path)
{
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size())) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = FindRemindersRoot(document);
    return root != nullptr && WeekNamedTwice(*root) != 0;
}

}  // namespace

ReminderFileState PrepareReminderFile(const CString& path, const COleDateTime& now, CString* asidePath)
{
    const QString name = path.ToQString();
    QFile file(name);
    if (!file.exists())
        return ReminderFileState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return ReminderFileState::Ready;  // the store reports why it cannot be read
    const QByteArray bytes = file.readAll();
    file.close();
    if (IsUsableRemindersDocument(bytes))
        return ReminderFileState::Ready;
    const QString aside = FreeNameBeside(name, QStringLiteral("damaged"), now);
    if (!QFile::rename(name, aside))
        return ReminderFileState::Failed;
    if (asidePath)
        *asidePath = CString(aside);
    static const QByteArray empty("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Reminders/>\r\n");
    if (!WriteFileAtomically(path, empty))
        return ReminderFileState::Failed;
    return ReminderFileState::KeptAside;
}

CReminderStore::CReminderStore() : CReminderStore(GetAppDataFolder() + CString(u"Reminders.XML")) {}

CReminderStore::CReminderStore(const CString& path) : m_strPath(path)
{
    Load();
}

COleDateTime CReminderStore::DateOfKey(int key)
{
    COleDateTime date;
    if (date.SetDate(key / 10000, (key / 100) % 100, key % 100) != 0)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

bool CReminderStore::Load()
{
    m_mapReminders.clear();
    m_document.Clear();
    m_nWeekNamedTwice = 0;
    CString aside;
    switch (PrepareReminderFile(m_strPath, COleDateTime::GetCurrentTime(), &aside)) {
    case ReminderFileState::Missing:
        // No reminders yet: the first save writes the file.
        m_document.InsertEndChild(m_document.NewDeclaration());
        m_document.InsertEndChild(m_document.NewElement("Reminders"));
        return true;
    case ReminderFileState::Failed: {
        CString text;
        text.Format(IDS_REMINDERS_UNUSABLE, m_strPath);
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONWARNING);
        return false;
    }
    case ReminderFileState::KeptAside: {
        CString text;
        text.Format(IDS_REMINDERS_KEPT_ASIDE, m_strPath, aside);
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONWARNING);
        break;
    }
    case ReminderFileState::Ready:
        break;
    }
    // A read error is shown by the loader.
    tinyxml2::XMLElement* root = LoadXmlDocument(m_strPath, m_document) ? FindRemindersRoot(m_document) : nullptr;
    if (root == nullptr) {
        m_document.Clear();
        return false;
    }
    // Refused as it stands: nothing loaded, and Save writes nothing over it.
    if (const QString why = UnreadableReminder(*root); !why.isEmpty()) {
        m_document.Clear();
        AfxMessageBox(QStringLiteral("%1: %2").arg(m_strPath.ToQString(), why), MB_OK | MB_ICONWARNING);
        return false;
    }
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        if (!IsReminderElement(element))
            continue;  // kept in the document, written back as it is
        // Of two reminders for one week the later one counts; Save keeps the file aside first.
        const int key = KeyOfName(CString::FromUtf8(element->Name()));
        AddReminder(key, ReminderText(element));
    }
    m_nWeekNamedTwice = WeekNamedTwice(*root);
    return true;
}

bool CReminderStore::KeepAsideWhatSaveDrops()
{
    if (m_nWeekNamedTwice == 0 || !m_strDroppedAside.IsEmpty() || !FileNamesAWeekTwice(m_strPath))
        return false;
    const QString aside = FreeNameBeside(m_strPath.ToQString(), QStringLiteral("replaced"),
                                         COleDateTime::GetCurrentTime());
    if (!QFile::copy(m_strPath.ToQString(), aside)) {
        CString text;
        text.Format(IDS_SAVE_FILE_ERROR, CString(aside), LoadText(IDS_REMINDERS_NOT_KEPT), 0);
        AfxMessageBox(text.ToQString(), MB_ICONINFORMATION);
        AfxThrowFileException(CFileException::genericException, 1, m_strPath.ToQString());
    }
    m_strDroppedAside = CString(aside);
    return true;
}

void CReminderStore::Save()
{
    tinyxml2::XMLElement* root = FindRemindersRoot(m_document);
    if (root == nullptr) {
        CString text;
        text.Format(IDS_SAVE_FILE_ERROR, m_strPath, LoadText(IDS_REMINDERS_NOT_LOADED), 0);
        AfxMessageBox(text.ToQString(), MB_ICONINFORMATION);
        AfxThrowFileException(CFileException::genericException, 1, m_strPath.ToQString());
    }
    // Only the reminders are rewritten; what this program does not understand stays where it was.
    for (tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;) {
        tinyxml2::XMLElement* next = element->NextSiblingElement();
        if (IsReminderElement(element))
            root->DeleteChild(element);
        element = next;
    }
    for (const auto& [key, item] : m_mapReminders)
    {
        // A key that names no date still needs a readable element name that loads back to it.
        CString name;
        if (item.date.GetStatus() == COleDateTime::valid)
            name = item.date.Format(CString(u"W%Y%m%d"));
        else
            name.Format(CString(u"W%08d"), key < 0 ? 0 : key);
        tinyxml2::XMLElement* element = m_document.NewElement(name.ToUtf8().constData());
        root->InsertEndChild(element);
        // "]]>" cannot stand inside one CDATA section: split it over two.
        const std::string text = item.text.ToUtf8().toStdString();
        std::size_t start = 0;
        for (std::size_t end = text.find("]]>"); end != std::string::npos; end = text.find("]]>", start))
        {
            tinyxml2::XMLText* part = m_document.NewText(text.substr(start, end + 2 - start).c_str());
            part->SetCData(true);
            element->InsertEndChild(part);
            start = end + 2;
        }
        tinyxml2::XMLText* rest = m_document.NewText(text.substr(start).c_str());
        rest->SetCData(true);
        element->InsertEndChild(rest);
    }
    // One of two texts for a week is dropped by this save: the file as it was stays beside it.
    const bool keptAside = KeepAsideWhatSaveDrops();
    // Like every XML file: CR LF line ends, also inside the texts; reading turns them back into the
    // single line feeds the texts hold. The saver shows its own message when it fails.
    if (!SaveXmlDocument(m_strPath, m_document))
        AfxThrowFileException(CFileException::genericException, 1, m_strPath.ToQString());
    if (keptAside) {
        const COleDateTime week = DateOfKey(m_nWeekNamedTwice);
        CString text;
        text.Format(IDS_REMINDERS_TWICE, m_strPath,
                    week.GetStatus() == COleDateTime::valid ? week.Format(VAR_DATEVALUEONLY) : CString(u"?"),
                    m_strDroppedAside);
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONINFORMATION);
    }
}

void CReminderStore::AddReminder(int key, const CString& text)
{
    ReminderItem& item = m_mapReminders[key];
    item.date = DateOfKey(key);
    item.text = text;
}

void CReminderStore::SetReminderText(int key, const CString& text)
{
    const auto found = m_mapReminders.find(key);
    if (found != m_mapReminders.end())
        found->second.text = text;
}

void CReminderStore::RemoveReminder(int key, bool save)
{
    m_mapReminders.erase(key);
    if (save)
        Save();
}

CString CReminderStore::GetReminderText(int key) const
{
    const auto found = m_mapReminders.find(key);
    return found != m_mapReminders.end() ? found->second.text : CString();
}

CString CReminderStore::GetDisplayText(int key) const
{
    const auto found = m_mapReminders.find(key);
    if (found == m_mapReminders.end())
        return CString(u"<ERROR>");
    CString text;
    text.Format(CString(u"[%s] %s"), found->second.date.Format(VAR_DATEVALUEONLY), found->second.text);
    return text;
}
