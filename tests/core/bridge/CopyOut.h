// Copies a text into a C caller's buffer, cut to fit and always terminated. For the C faces of the test peers.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace SorvaneTest {

inline void copyOut(const std::string& text, char* out, std::size_t size)
{
    if (!out || size == 0)
        return;
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = '\0';
}

} // namespace SorvaneTest
