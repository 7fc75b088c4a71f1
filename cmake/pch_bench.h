#pragma once
// The benchmark programs are one short source each, so their headers are most of their build.
#include "cmake/pch_core.h"
#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/profile/RegistryStore.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"
