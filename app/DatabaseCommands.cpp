#include "app/DatabaseCommands.h"

#include "app/core/MainWindowRules.h"
#include "app/SiblingImportCommands.h"
#include "databases/DatabaseOptionsDlg.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "databases/FieldServiceGroupManagerDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "ui/MessageRouting.h"

void MapDatabaseCommands(CMessageMap& map, QWidget* owner)
{
    map.OnCommand(MainCmd::Publishers, [owner] {
        CPublishersDatabaseDlg publishers(owner);
        publishers.DoModal();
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
