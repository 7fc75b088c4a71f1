#pragma once
// The window tests' common headers (see pch_tests.h).
#include "cmake/pch_gui.h"
#include "cmake/pch_tests.h"
#include <QTest>
