/*
 * Binds the database menu commands to handlers that each build a dialog on the stack and run it
 * modally with the given owner as parent, then adds the sibling commands. The handlers keep the
 * owner's raw pointer, so it must outlive the map.
 */
#include "app/DatabaseCommands.h"

#include "app/core/MainWindowRules.h"
#include "app/SiblingImportCommands.h"
#include "databases/DatabaseOptionsDlg.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "databases/FieldServiceGroupManagerDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "ui/MessageRouting.h"

void MapDatabaseCommands(CMessageMap& map, QWidget* owner, std::function<void()> afterPublishers)
{
    map.OnCommand(MainCmd::Publishers, [owner, afterPublishers = std::move(afterPublishers)] {
        {
            // The inner scope destroys the dialog before the callback runs.
            CPublishersDatabaseDlg publishers(owner);
            publishers.DoModal();
        }
        // The callback defaults to empty, and calling an empty std::function throws.
        if (afterPublishers)
            afterPublishers();
    });
    map.OnCommand(MainCmd::FieldServiceGroups, [owner] {
        CFieldServiceGroupManagerDlg groups(owner);
        groups.DoModal();
    });
    map.OnCommand(MainCmd::ReportViewer, [owner] {
        CDatabaseReportViewerDlg viewer(owner);
        viewer.m_nReportKind = CongDB;
        viewer.DoModal();
    });
    map.OnCommand(MainCmd::DatabaseOptions, [owner] {
        CDatabaseOptionsDlg options(owner);
        options.DoModal();
    });
    MapSiblingCommands(map, owner);
}
