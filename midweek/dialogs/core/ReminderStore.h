#pragma once
// The reminders of the weeks ("Reminders.XML" in the data folder). Several windows each keep a store
// of their own over the same file; an owner reloads after another may have saved.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <tinyxml2.h>

#include <map>

struct ReminderItem
{
    COleDateTime date;
    // Lines separated by single line feeds.
    CString text;
};

enum class ReminderFileState
{
    Ready,      // the file reads as a reminders document
    Missing,    // there is no file: no reminders
    KeptAside,  // it was damaged: moved aside, and an empty document now stands in its place
    Failed,     // damaged, and it could not be moved aside or replaced: leave it alone
};

// Looks at the reminders file before a store loads it. A file that is not well-formed XML or has no
// "Reminders" element is renamed next to itself ("Reminders.damaged-<date>-<time>.XML", never over
// another file) and an empty document is written in its place, so that the user's reminders are not
// lost and the owner can go on. asidePath receives the new name of the damaged file.
ReminderFileState PrepareReminderFile(const CString& path, const COleDateTime& now, CString* asidePath);

class CReminderStore
{
public:
    // Loads the file of the data folder (see Load); never raises, so every owner can be built.
    CReminderStore();
    // A store of another file (tests, other folders); loads it.
    explicit CReminderStore(const CString& path);

    // Replaces the map by the file's content; false leaves the store empty. A missing file is an
    // empty store that the first save creates. A damaged file (not XML, no "Reminders") is kept
    // aside with a warning and the store starts empty; one that cannot be read or moved aside is
    // left alone, after the user was told. Children of "Reminders" that are no reminder (another
    // name, attributes, elements inside) stay in the document untouched. Of two reminders for one
    // week the later one is loaded.
    bool Load();
    // Writes the map into the loaded document's "Reminders", in place of the reminders it held,
    // and the document over the file (SaveXmlDocument: CR LF). Raises CFileException, after message
    // 161, when it cannot be written, and also when the last load failed: a file that could not be
    // read is never replaced, and the user's new reminders are not dropped without a word. The
    // first save that drops a text of a week named twice copies the file beside itself
    // ("Reminders.replaced-<date>-<time>.XML") and then tells the user where.
    void Save();

    void AddReminder(int key, const CString& text);
    void SetReminderText(int key, const CString& text);
    void RemoveReminder(int key, bool save);
    CString GetReminderText(int key) const;
    // "[date] text", or "<ERROR>" without a reminder.
    CString GetDisplayText(int key) const;

    const std::map<int, ReminderItem>& Reminders() const { return m_mapReminders; }
    const CString& GetPath() const { return m_strPath; }

    // The date a key names at 00:00, invalid when it names no calendar date.
    static COleDateTime DateOfKey(int key);

private:
    std::map<int, ReminderItem> m_mapReminders;
    CString m_strPath;
    tinyxml2::XMLDocument m_document;
    // The first week the loaded file named twice (0: none), and where its old form was kept.
    int m_nWeekNamedTwice = 0;
    CString m_strDroppedAside;

    bool KeepAsideWhatSaveDrops();
};
