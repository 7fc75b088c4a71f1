#pragma once
// The speaker-management menu that the away talk dialog and the weekend meeting editor share (Add,
// and the Edit, Delete and Change Congregation lists of a congregation's speakers), what its
// commands do, and the routing of a popup's commands back to the window that showed it.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

class QMenu;
class QObject;
class QWidget;

// Menu 6372: one popup "Manage" with Add (6373), the popups Edit, Delete, a separator and Change
// Congregation, each of the three holding its placeholder item.
QMenu* LoadSpeakerMenu(QWidget* parent);
// The "Manage" popup of a loaded speaker menu.
QMenu* SpeakerManagePopup(QMenu& menu);
// Fills the list of firstId (31200 Edit, 31300 Delete, 31400 Change Congregation) with the
// congregation's speakers, ids firstId + index, and grays its entry when there is none. Any other
// firstId does nothing. Raises _com_error.
void PrepareSpeakerMenu(QMenu& menu, const CString& congregation, UINT firstId);
// The text of the command's item in the menu, empty when there is none.
CString SpeakerMenuItemText(const QMenu& menu, UINT id);

// Add opens the speaker dialog for the congregation; Edit for the named speaker; Delete asks and
// deletes; Change Congregation lets the user choose another congregation and moves the speaker
// there unless one of that name is there. Each change is saved at once. Other ids do nothing.
void HandleSpeakerMenuCommand(QWidget* parent, UINT id, const CString& speaker, const CString& congregation);

// Every command item under the menu (its popups included) sends its id to the handler once the
// menu has closed, as a posted command would.
void RouteMenuCommands(QMenu& menu, QObject* receiver, std::function<void(UINT id)> handler);
