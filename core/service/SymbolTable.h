#pragma once

#include <cstdint>

namespace Sorvane::Service {

// The shared object-tree symbol id of a name (interned on first use). Any thread.
std::uint32_t internSymbol(const char* name);

} // namespace Sorvane::Service
