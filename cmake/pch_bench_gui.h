#pragma once
// The window benchmarks' common headers (see pch_bench.h).
#include "cmake/pch_gui.h"
#include "cmake/pch_bench.h"
#include "bench/support/GuiBench.h"
