#pragma once
// Window messages between the program's objects: a registered message is a registered event type,
// one per name; SendMessage delivers it at once and returns the receiver's result, PostMessage
// queues it. Needs Qt Core only.
#include "platform/afx/String.h"

#include <QEvent>

class QObject;

using WPARAM = UINT_PTR;
using LPARAM = INT_PTR;
using LRESULT = INT_PTR;

inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_KICKIDLE = 0x036A;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
inline constexpr UINT WM_NOTIFY = 0x004E;

// Control notification codes carried in the high word of WM_COMMAND's wParam.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT CLBN_CHKCHANGE = 40;

// Gives every distinct name (compared without regard to case) one message id for the whole run;
// 0 for an empty name. The id is the event type the message travels as.
UINT RegisterWindowMessage(const CString& name);
// The name a message id was registered with; empty for other ids.
CString GetRegisteredMessageName(UINT message);

// One window message in transit.
class CMessageEvent : public QEvent
{
public:
    CMessageEvent(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
    LRESULT m_result = 0;
    bool m_handled = false;
};

// The window message carried by an event, or null for any other event.
CMessageEvent* AsMessageEvent(QEvent* event);

// Delivers the message to `target` now (from another thread: blocks until the target's thread has
// handled it) and returns the result; 0 when nobody handles it or the target is null.
LRESULT SendMessage(QObject* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message for `target`; FALSE for a null target.
BOOL PostMessage(QObject* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// WM_COMMAND with the command id in the low word of wParam.
BOOL PostCommand(QObject* target, UINT commandId);
LRESULT SendCommand(QObject* target, UINT commandId);
