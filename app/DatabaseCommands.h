#pragma once
// The database commands of the main window's menus: the publishers database, the field service
// groups, the report viewer and the database options.
class CMessageMap;
class QWidget;

void MapDatabaseCommands(CMessageMap& map, QWidget* owner);
