#include "midweek/editor/core/WeekReminders.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"
#include "platform/xml/XmlLimits.h"
#include "services/WeekHelpers.h"

#include <QFile>
#include <QFileInfo>

#include <tinyxml2.h>

namespace {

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

QString FreeAsideName(const QFileInfo& file, const COleDateTime& now)
{
    const QString stem = file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString stamp = now.Format(u"%Y%m%d-%H%M%S").ToQString();
    QString name = file.absolutePath() + QLatin1Char('/') + stem + QStringLiteral(".damaged-") + stamp + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = file.absolutePath() + QLatin1Char('/') + stem + QStringLiteral(".damaged-") + stamp +
               QStringLiteral("-%1").arg(n) + suffix;
    return name;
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
    const QString aside = FreeAsideName(QFileInfo(name), now);
    if (!QFile::rename(name, aside))
        return ReminderFileState::Failed;
    if (asidePath)
        *asidePath = CString(aside);
    static const QByteArray empty("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Reminders/>\n");
    if (!WriteFileAtomically(path, empty))
        return ReminderFileState::Failed;
    return ReminderFileState::KeptAside;
}

std::vector<COleDateTime> ReminderWeekStarts(const COleDateTime& now)
{
    std::vector<COleDateTime> weeks;
    const COleDateTime monday = GetMondayOfWeek(now);
    if (monday.GetStatus() != COleDateTime::valid)
        return weeks;
    weeks.reserve(52);
    for (int n = 0; n < 52; ++n)
        weeks.push_back(monday + COleDateTimeSpan(7 * n, 0, 0, 0));
    return weeks;
}

CString ReminderTextForEditing(const CString& stored)
{
    CString text = stored;
    text.Replace(u"\r\n", u"\n");
    text.Replace(u"\n", u"\r\n");
    return text;
}

CString ReminderTextForStoring(const CString& edited)
{
    CString text = edited;
    text.Replace(u"\r\n", u"\n");
    return text;
}

bool ApplyReminderPopupResult(CReminderStore& store, int key, int result, int newKey, const CString& editedText,
                              const std::function<bool(int newKey)>& confirmReplace)
{
    const CString text = ReminderTextForStoring(editedText);
    const auto& reminders = store.Reminders();
    if (result == REMINDER_RESULT_DELETE) {
        store.RemoveReminder(key, false);
        return true;
    }
    if (result != IDOK)
        return false;
    if (newKey == key) {
        if (text == store.GetReminderText(key))
            return false;
        store.SetReminderText(key, text);
        return true;
    }
    if (reminders.find(newKey) == reminders.end()) {
        store.RemoveReminder(key, false);
        store.AddReminder(newKey, text);
        return true;
    }
    if (!confirmReplace || !confirmReplace(newKey))
        return false;
    store.RemoveReminder(key, false);
    store.SetReminderText(newKey, text);
    return true;
}
