#pragma once

#include <array>

namespace Sorvane::App {

// The fixed shape and turn of the two busy rings: two stroked arcs of 160 degrees with gaps at 160-180 and
// 340-360 degrees, in view coordinates (y down, so a positive sweep turns clockwise on screen). The shape never
// scales with the space offered. Pure; any thread.
class BusyRingGeometry {
public:
    enum class Kind {
        large, // 50 x 50, radius 16: turns at constant speed, one turn a second
        mini,  // 25 x 25, radius 8: each turn eases in and out
    };

    struct Arc {
        double centerX;
        double centerY;
        double radius;
        double start; // radians
        double sweep; // radians
    };

    static constexpr double kLineWidth = 2.0;
    static constexpr double kTurnSeconds = 1.0;

    static double frameSize(Kind kind) noexcept;
    static std::array<Arc, 2> arcs(Kind kind) noexcept;
    // Where the second arc begins: the pen moves there so no line joins the arcs.
    static std::array<double, 2> secondArcStart(Kind kind) noexcept;

    // The turn in radians, 0 to 2*pi, `seconds` after turning began.
    static double rotation(Kind kind, double seconds) noexcept;

    // The ease-in-out timing curve (the cubic from (0,0) through control points (0.42,0) and (0.58,1) to (1,1)).
    static double easeInOut(double progress) noexcept;
};

} // namespace Sorvane::App
