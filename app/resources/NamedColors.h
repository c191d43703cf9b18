#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Sorvane::App {

// One colour of the application's palette, components 0 to 1.
struct Rgba {
    double red;
    double green;
    double blue;
    double alpha;
};

struct NamedColor {
    std::string_view name;
    Rgba rgba;
};

// The palette by name, for code that draws; the stylesheet defines the same names with @define-color (a test
// keeps the two equal).
class NamedColors {
public:
    static const std::array<NamedColor, 21>& all();
    static std::optional<Rgba> find(std::string_view name);
    // The colour of a name the palette must hold; a missing name is a programming error and throws.
    static Rgba get(std::string_view name);
};

} // namespace Sorvane::App
