#pragma once
// Commands between the program's windows: menu items, tool-bar buttons and dialog buttons carry
// numeric command ids, dispatched through a message map that also knows window messages, id ranges
// and the command-state updates that run whenever the event loop goes idle.
#include "platform/afx/String.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/DialogTemplateTypes.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

// The id of a dialog control, kept as a property of its widget; IDC_STATIC (-1) when it has none.
inline constexpr const char* CONTROL_ID_PROPERTY = "dialogControlId";
void SetControlId(QWidget* control, int id);
int GetControlId(const QWidget* control);

// Command ids of menu items and tool-bar buttons.
void SetCommandId(QAction* action, UINT commandId);
UINT GetCommandId(const QAction* action);
QAction* CreateCommandAction(const CString& text, UINT commandId, QObject* parent);

// The state of one command target (a menu item, a tool-bar button or a dialog control) while its
// update handler runs.
class CCmdUI
{
public:
    CCmdUI(UINT id, QAction* action, QWidget* control);
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(const CString& text);

    UINT m_nID;
    QAction* m_pAction;
    QWidget* m_pOther;
    bool m_bEnableChanged = false;
};

// A message map: handlers by message, by command id and by id range. Entries are searched in the
// order they were added and the first match wins, as in a class's map.
class CMessageMap
{
public:
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    using CommandHandler = std::function<void()>;
    using CommandRangeHandler = std::function<void(UINT)>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    void OnMessage(UINT message, MessageHandler handler);
    void OnCommand(UINT id, CommandHandler handler);
    void OnCommandRange(UINT first, UINT last, CommandRangeHandler handler);
    void OnUpdateCommandUI(UINT id, UpdateHandler handler);
    void OnUpdateCommandUIRange(UINT first, UINT last, UpdateHandler handler);
    // A control notification other than a click (EN_CHANGE, CBN_SELCHANGE, ...).
    void OnControl(UINT code, UINT id, CommandHandler handler);

    bool DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const;
    bool DispatchCommand(UINT id) const;
    bool DispatchControl(UINT code, UINT id) const;
    bool DispatchUpdate(CCmdUI* cmdUI) const;
    bool HasCommandHandler(UINT id) const;
    bool HasUpdateHandler(UINT id) const;

private:
    struct MessageEntry
    {
        UINT message;
        MessageHandler handler;
    };
    struct CommandEntry
    {
        UINT first;
        UINT last;
        CommandRangeHandler handler;
    };
    struct UpdateEntry
    {
        UINT first;
        UINT last;
        UpdateHandler handler;
    };
    struct ControlEntry
    {
        UINT code;
        UINT id;
        CommandHandler handler;
    };
    std::vector<MessageEntry> m_messages;
    std::vector<ControlEntry> m_controls;
    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};

// Whether the window that owns an item runs its command (its message map and whatever else its
// command route answers); empty: the map's command handlers alone.
using CommandRoute = std::function<bool(UINT id)>;

// Runs the update handlers of `map` for every action of `menu` (sub-menus included). When
// disableIfNoHandler is set, an item without an update handler is enabled exactly when its command
// has a route (`route`, else a handler of `map`).
void UpdateMenuCommands(QMenu* menu, const CMessageMap& map, bool disableIfNoHandler, const CommandRoute& route = {});
// The same for the command-id controls of a window (dialog controls, tool-bar and menu-bar actions).
// Controls of another window inside it (a child window with its own route) are left to that window.
void UpdateDialogControls(QWidget* window, const CMessageMap& map, bool disableIfNoHandler,
                          const CommandRoute& route = {});

// Idle-time work: the handler of `owner` runs every time the user-interface thread's event loop has
// emptied its queue and is about to wait; it is dropped when the owner is destroyed.
void RegisterIdleHandler(QObject* owner, std::function<void()> handler);
void UnregisterIdleHandler(QObject* owner);
// Runs the idle handlers now (what the event loop does when it goes idle).
void RunIdleHandlers();
