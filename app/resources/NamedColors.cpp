/*
 * Holds the palette as one constant table and looks colours up by name. Both lookups go through
 * the same scan: find() reports an unknown name as no value, and get() turns that into an
 * exception.
 */
#include "resources/NamedColors.h"

#include <stdexcept>
#include <string>

namespace Sorvane::App {

namespace {

constexpr Rgba hex(unsigned value, double alpha = 1.0)
{
    return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, alpha};
}

} // namespace

const std::array<NamedColor, 21>& NamedColors::all()
{
    // The size is part of the type, here and in the header. An extra entry fails to compile until
    // both are raised, but a removed one would leave a last entry with an empty name.
    static const std::array<NamedColor, 21> colors{{
        {"brandBlue", hex(0x3d8bfd)},
        {"accentColor", hex(0x3d8bfd)},
        {"blackBlue", hex(0x0b1420)},
        {"blackToBlueGradient-1", hex(0x05080d)},
        {"blackToBlueGradient-2", hex(0x10243a)},
        {"gray", hex(0x8a94a3)},
        {"lightGray", hex(0xc8d0da)},
        {"white", hex(0xffffff)},
        {"black", hex(0x000000)},
        {"statusSolo", hex(0xf2b544)},
        {"statusAlert", hex(0xe5484d)},
        {"statusWarning", hex(0xf5a524)},
        {"buttonDefault", hex(0x2a3544)},
        {"systemGray5", hex(0x2c2f35)},
        {"systemGray6", hex(0x1c1e22)},
        {"textPrimary", hex(0xf2f4f7)},
        {"metersVeryLow", hex(0x2f7fd8)},
        {"metersLow", hex(0x2fb36b)},
        {"metersNormal", hex(0x8bd45a)},
        {"metersHigh", hex(0xf2c94c)},
        {"metersVeryHigh", hex(0xeb5757)},
    }};
    return colors;
}

std::optional<Rgba> NamedColors::find(std::string_view name)
{
    // Names must match exactly, including case, and the first match wins.
    for (const auto& color : all()) {
        if (color.name == name)
            return color.rgba;
    }
    return std::nullopt;
}

Rgba NamedColors::get(std::string_view name)
{
    if (auto found = find(name))
        return *found;
    throw std::logic_error("the palette has no colour \"" + std::string(name) + "\"");
}

} // namespace Sorvane::App
