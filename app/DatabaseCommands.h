#pragma once
// The database commands of the main window's menus: the publishers database, the field service
// groups, the report viewer and the database options.
#include <functional>

class CMessageMap;
class QWidget;

// afterPublishers runs once the publishers screen has closed (the main window's group box follows
// what the database now holds).
void MapDatabaseCommands(CMessageMap& map, QWidget* owner, std::function<void()> afterPublishers = {});
