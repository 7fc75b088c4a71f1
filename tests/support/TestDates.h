#pragma once
// A calendar date (and time) for test tables.
#include "platform/afx/OleDateTime.h"

namespace test_support {

inline COleDateTime Day(int y, int m, int d, int h = 0, int min = 0)
{
    return COleDateTime(y, m, d, h, min, 0);
}

} // namespace test_support
