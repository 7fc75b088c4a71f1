/*
 * Connects two menu commands to Orvastel: one imports its congregations, the other starts the
 * program. Each command has a handler and a separate update function that enables or greys it. The
 * handlers do not rely on that state alone: the start command looks up and tests the program's
 * path again when it runs.
 */
#include "app/SiblingImportCommands.h"

#include "app/core/MainWindowRules.h"
#include "databases/core/SiblingImport.h"
#include "databases/core/SiblingTalks.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"
#include "services/ProcessRunner.h"
#include "ui/MessageRouting.h"
#include "ui/PersistentWaitCursor.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

constexpr UINT kImportedText = 6393;     // "Imported!"
constexpr UINT kUnavailableText = 9890;  // why the commands are greyed

void UpdateSiblingCommand(CCmdUI* ui)
{
    const bool available = IsSiblingDatabaseAvailable();
    ui->Enable(available);
    if (QAction* action = ui->m_pAction) {
        // The reason is shown while the command is greyed and cleared once it becomes available.
        action->setToolTip(available ? QString() : LoadText(kUnavailableText).ToQString());
        // QMenu hides the tool tips of its actions unless told otherwise. An action whose parent
        // is no menu is left alone.
        if (auto* menu = qobject_cast<QMenu*>(action->parent()))
            menu->setToolTipsVisible(true);
    }
}

// Starting Orvastel needs Orvastel itself.
void UpdateOrvastelCommand(CCmdUI* ui)
{
    ui->Enable(CKVDXDatabase::IsProgramInstalled() && CKVDXDatabase::DatabaseExists());
}

} // namespace

void MapSiblingCommands(CMessageMap& map, QWidget* /*owner*/)
{
    map.OnCommand(MainCmd::CongregationsImportKvdx, [] {
        bool imported = false;
        {
            // The inner block ends the wait cursor and closes the database object's life before
            // the message box waits for the user.
            CPersistentWaitCursor wait;
            CKVDXDatabase database;
            imported = ImportCongregationsFromSibling(database);
        }
        if (imported)
            AfxMessageBox(LoadText(kImportedText).ToQString(), MB_ICONINFORMATION);
    });
    map.OnCommand(MainCmd::Orvastel, [] {
        QString path;
        if (!AfxGetMachineRegistry().ReadString(QString::fromUtf16(kOrvastelProgramKey), QStringLiteral("AppPath"), path))
            return;
        const CString program = ResolveSiblingPath(CString(path));
        // A registry entry can outlive the program it names, so a path that is no file ends the
        // command silently.
        if (!QFileInfo(program.ToQString()).isFile())
            return;
        try {
            OpenWithShell(program);
        } catch (const CUserException&) {
            // Already reported.
        }
    });
    map.OnUpdateCommandUI(MainCmd::CongregationsImportKvdx, UpdateSiblingCommand);
    map.OnUpdateCommandUI(MainCmd::Orvastel, UpdateOrvastelCommand);
}
