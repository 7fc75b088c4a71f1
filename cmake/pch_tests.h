#pragma once
// The test programs' common headers: GoogleTest and GoogleMock alone took seconds in every batch.
#include "cmake/pch_core.h"
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
