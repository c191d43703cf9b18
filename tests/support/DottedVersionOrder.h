#pragma once

// The version order the update checks take, for tests that need no core: dotted numbers compared as numbers.

#include <cstdio>
#include <string>

namespace SorvaneTest {

inline int dottedVersionOrder(const std::string& a, const std::string& b)
{
    unsigned x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
    std::sscanf(a.c_str(), "%u.%u.%u", &x[0], &x[1], &x[2]);
    std::sscanf(b.c_str(), "%u.%u.%u", &y[0], &y[1], &y[2]);
    for (int i = 0; i < 3; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

} // namespace SorvaneTest
