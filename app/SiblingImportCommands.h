#pragma once
// The main window's commands that use Orvastel: starting the program and importing its
// congregations and speakers. Both are offered only when Orvastel and its database are there.
class CMessageMap;
class QWidget;

void MapSiblingCommands(CMessageMap& map, QWidget* owner);
