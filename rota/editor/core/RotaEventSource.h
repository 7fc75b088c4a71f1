#pragma once
// The application's special-events database as the duty rota reads it.
#include "events/SpecialEventInfo.h"
#include "rota/editor/core/RotaEvents.h"

#include <vector>

// Every event of the application's map, in date order; empty without an application object.
std::vector<RotaDatabaseEvent> GetDatabaseEvents();

// One database event as the duty rota keeps it.
RotaDatabaseEvent ToRotaDatabaseEvent(const SpecialEventInfo& info);
