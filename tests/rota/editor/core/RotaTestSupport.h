#pragma once
// Small helpers of the duty rota tests.
#include "platform/afx/String.h"

#include <initializer_list>
#include <vector>

namespace rota_test {

inline std::vector<CString> Texts(std::initializer_list<const char16_t*> texts)
{
    std::vector<CString> out;
    for (const char16_t* text : texts)
        out.emplace_back(text);
    return out;
}

}  // namespace rota_test
