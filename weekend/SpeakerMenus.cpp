/*
 * Builds the speaker menu, fills its lists with names and carries out the chosen command. A window
 * loads the menu, calls PrepareSpeakerMenu for each list it wants filled, and then
 * RouteMenuCommands, which connects the items present at that moment. When a command arrives, its
 * id tells the action, while the speaker's name has to be supplied by the caller, for which
 * SpeakerMenuItemText can look up the item's text. Changes go to the shared weekend library.
 */
#include "weekend/SpeakerMenus.h"

#include "databases/CongregationExportDlg.h"
#include "databases/CongregationSpeakerDlg.h"
#include "databases/core/CongregationRecord.h"
#include "databases/core/PublisherRecord.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "ui/MessageRouting.h"
#include "ui/UiTexts.h"
#include "weekend/core/SpeakerLists.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

constexpr UINT IDR_SPEAKER_MENU = 6372;

// The position of a list's popup in "Manage".
int SpeakerListPosition(UINT firstId)
{
    // Positions count the separator: Add is 0, Edit 1, Delete 2, the separator 3 and Change
    // Congregation 4. They must match the order of the items in LoadSpeakerMenu.
    switch (firstId) {
    case ID_SPEAKER_EDIT_FIRST:
        return 1;
    case ID_SPEAKER_DELETE_FIRST:
        return 2;
    case ID_SPEAKER_CHANGE_FIRST:
        return 4;
    default:
        return -1;
    }
}

// Searches depth first and returns the first match. An entry that opens a popup is searched
// through but is not itself a candidate, so its id does not matter.
QAction* FindMenuCommand(const QMenu& menu, UINT id)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindMenuCommand(*sub, id))
                return found;
        } else if (!action->isSeparator() && GetCommandId(action) == id) {
            return action;
        }
    }
    return nullptr;
}

// The change was made but the database could not be saved.
constexpr UINT IDS_SPEAKER_MENU_NOT_SAVED = 47400;

void ReportSpeakerNotSaved()
{
    CString text;
    text.Format(LoadText(IDS_SPEAKER_MENU_NOT_SAVED), ToolsLibraryFailureText(WeekendToolsLibrary()).GetString());
    AfxMessageBox(text.ToQString(), MB_ICONERROR);
}

}  // namespace

QMenu* LoadSpeakerMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The first value is the nesting depth: 0 for Manage, 1 for its entries, 2 for the
    // placeholders inside the three popups. The item without text is the separator. Moving an
    // entry changes the positions SpeakerListPosition returns.
    const std::vector<MenuBuildItem> items{
        {0, 0, "Manage"},
        {1, ID_SPEAKER_ADD, "Add"},
        {1, 0, "Edit"},
        {2, ID_SPEAKER_EDIT_FIRST, "__EDIT__"},
        {1, 0, "Delete"},
        {2, ID_SPEAKER_DELETE_FIRST, "__DELETE__"},
        {1, 0, nullptr},
        {1, 0, "Change Congregation"},
        {2, ID_SPEAKER_CHANGE_FIRST, "__CHANGE__"},
    };
    BuildMenuTree(nullptr, menu, IDR_SPEAKER_MENU, items);
    return menu;
}

QMenu* SpeakerManagePopup(QMenu& menu)
{
    // Takes the first entry that has a popup, which in a menu from LoadSpeakerMenu is Manage.
    for (QAction* action : menu.actions()) {
        if (action->menu())
            return action->menu();
    }
    return nullptr;
}

void PrepareSpeakerMenu(QMenu& menu, const CString& congregation, UINT firstId)
{
    const int position = SpeakerListPosition(firstId);
    QMenu* manage = SpeakerManagePopup(menu);
    // Leaves before anything is changed when the id belongs to no list or the menu lacks the
    // entry.
    if (position < 0 || !manage || position >= manage->actions().size())
        return;
    QAction* entry = manage->actions().at(position);
    QMenu* list = entry->menu();
    if (!list)
        return;
    if (QAction* placeholder = FindMenuCommand(*list, firstId)) {
        list->removeAction(placeholder);
        delete placeholder;
    }
    int leftOut = 0;
    const std::vector<CString> names = SpeakerMenuNames(WeekendToolsLibrary(), congregation, &leftOut);
    // Set in both directions, so an entry grayed by an earlier call is enabled again once there
    // are names.
    entry->setEnabled(!names.empty());
    // Clears what an earlier call added. actions() returns a copy of the list, so removing and
    // deleting inside the loop does not disturb the iteration.
    for (QAction* old : list->actions()) {
        list->removeAction(old);
        delete old;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        list->addAction(CreateCommandAction(EscapeMnemonics(names[i]), firstId + static_cast<UINT>(i), list));
    // The ids of a list end here: say that there are more, and where they are.
    if (leftOut > 0) {
        list->addSeparator();
        list->addAction(SpeakerMenuMoreText(leftOut).ToQString())->setEnabled(false);
    }
}

CString SpeakerMenuItemText(const QMenu& menu, UINT id)
{
    const QAction* action = FindMenuCommand(menu, id);
    return action ? CString(action->text()) : CString();
}

void HandleSpeakerMenuCommand(QWidget* parent, UINT id, const CString& speaker, const CString& congregation)
{
    IToolsLibraryPtr& library = WeekendToolsLibrary();
    switch (DecodeSpeakerMenuCommand(id).action) {
    case SpeakerMenuAction::None:
        return;
    case SpeakerMenuAction::Add:
    case SpeakerMenuAction::Edit: {
        CCongregationSpeakerDlg dlg(parent);
        dlg.m_strCongregation = congregation;
        dlg.m_bEditMode = DecodeSpeakerMenuCommand(id).action == SpeakerMenuAction::Edit;
        // Adding leaves the dialog's name unset, even if the caller passed a speaker.
        if (dlg.m_bEditMode)
            dlg.m_strName = speaker;
        dlg.DoModal();
        return;
    }
    case SpeakerMenuAction::Delete:
        if (AfxMessageBox(LoadText(6380).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // Saved at once: a delete that only lived in memory would come back on the next start.
        if (!DeleteSpeakerAndSave(library, congregation, speaker))
            ReportSpeakerNotSaved();
        return;
    case SpeakerMenuAction::ChangeCongregation: {
        CCongregationChooseDlg choose(parent);
        choose.m_strCongregation = congregation;
        // Cancelling, choosing nothing or choosing the same congregation ends here, before the
        // library is touched.
        if (choose.DoModal() != IDOK || choose.m_strCongregation.IsEmpty() || choose.m_strCongregation == congregation)
            return;
        switch (MoveSpeakerToCongregation(library, speaker, congregation, choose.m_strCongregation)) {
        case SpeakerMoveOutcome::NameTaken:
            AfxMessageBox(LoadText(6412).ToQString(), MB_ICONERROR);
            break;
        case SpeakerMoveOutcome::SaveFailed:
            ReportSpeakerNotSaved();
            break;
        // Neither outcome shows a message; only a taken name or a failed save is reported.
        case SpeakerMoveOutcome::Moved:
        case SpeakerMoveOutcome::NotFound:
            break;
        }
        return;
    }
    }
}

void RouteMenuCommands(QMenu& menu, QObject* receiver, std::function<void(UINT id)> handler)
{
    // Only items that exist now are connected, so the lists must be filled before this call.
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            RouteMenuCommands(*sub, receiver, handler);
            continue;
        }
        if (action->isSeparator())
            continue;
        const UINT id = GetCommandId(action);
        // The id and handler are captured by value, so the menu and its actions may be gone when
        // the handler runs. The zero timer puts the call into a later pass of the event loop, and
        // a receiver destroyed by then gets no call.
        QObject::connect(action, &QAction::triggered, receiver, [receiver, handler, id] {
            QPointer<QObject> alive(receiver);
            QTimer::singleShot(0, receiver, [alive, handler, id] {
                if (alive)
                    handler(id);
            });
        });
    }
}
