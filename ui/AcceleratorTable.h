#pragma once
// A window's accelerator table. The platform translates a window's accelerators before the focused
// control sees the key; Qt first offers the key to the focused control, and a line edit (also the
// one inside an editable combo box) claims keys such as Ctrl+U for itself: the window's command never
// ran and the user's text was erased. The table takes its keys before any control of its window.
#include "platform/afx/Types.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QShortcut;
class QWidget;

class CAcceleratorTable final : public QObject
{
public:
    // run carries out a command of the window; it decides itself whether the command is available.
    CAcceleratorTable(QWidget* window, std::function<void(UINT id)> run);
    ~CAcceleratorTable() override;
    CAcceleratorTable(const CAcceleratorTable&) = delete;
    CAcceleratorTable& operator=(const CAcceleratorTable&) = delete;

    // A key of the table that runs command id.
    void Add(const QKeySequence& keys, UINT id);
    // The same with the key's portable text: "Ctrl+Shift+W"; "Num+" names a key of the keypad
    // ("Ctrl+Num+0").
    void Add(const char* keys, UINT id);
    // Keys that run a menu item of the window, while the item is enabled. The item only shows them
    // beside its text: a shortcut of its own would claim the same keys a second time.
    void Add(QAction* item, const QList<QKeySequence>& keys);

    // A table of the keys that the window's menu items (and other command actions of the window)
    // carry as shortcuts: the items keep showing them, the table runs them.
    static CAcceleratorTable* FromItemKeys(QWidget* window);

    // A window that swaps tables switches the one it leaves off.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }
    // A table that applies only at times: while applies() is false its keys are the controls'.
    void SetCondition(std::function<bool()> applies) { m_applies = std::move(applies); }

    static QKeySequence KeysFromText(const char* keys);

    // A control with a key table of its own (a browser page, whose keys never pass the window's
    // translation): the window's tables leave its keys, and those of its children, to it.
    static void LeaveKeysTo(QWidget* control);

    // Tests: sees every command a table runs, with its window; when it returns true the command
    // counts as done and the window does not run it.
    using CommandTap = std::function<bool(QWidget* window, UINT id)>;
    static CommandTap SetCommandTap(CommandTap tap);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key
    {
        QPointer<QShortcut> shortcut;
        QPointer<QAction> item;
        UINT id = 0;
    };
    void AddKey(const QKeySequence& keys, UINT id, QAction* item);
    void Run(const Key& key);
    bool Holds(const QKeyEvent& pressed) const { return Find(pressed) != nullptr; }
    const Key* Find(const QKeyEvent& pressed) const;

    QPointer<QWidget> m_window;
    std::function<void(UINT)> m_run;
    std::function<bool()> m_applies;
    std::vector<Key> m_keys;
    bool m_bEnabled = true;
};
