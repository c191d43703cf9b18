/*
 * Computes the ring's shape and its angle over time, without state or drawing. Sizes depend on the
 * kind alone, and the angle on the kind and the elapsed seconds.
 */
#include "screens/BusyRingGeometry.h"

#include <cmath>
#include <numbers>

namespace Sorvane::App {

namespace {

// The arcs start half a turn apart, so they cover 0 to 160 and 180 to 340 degrees, with two gaps
// of 20.
constexpr double kArcSweep = 160.0 * std::numbers::pi / 180.0;

double center(BusyRingGeometry::Kind kind) noexcept
{
    // Half of frameSize(); the two must change together or the ring leaves the middle.
    return kind == BusyRingGeometry::Kind::large ? 25.0 : 12.5;
}

double radius(BusyRingGeometry::Kind kind) noexcept
{
    return kind == BusyRingGeometry::Kind::large ? 16.0 : 8.0;
}

// One coordinate of the cubic with end points 0 and 1 and control points a and b.
double bezier(double t, double a, double b) noexcept
{
    double u = 1.0 - t;
    return 3.0 * u * u * t * a + 3.0 * u * t * t * b + t * t * t;
}

} // namespace

double BusyRingGeometry::frameSize(Kind kind) noexcept
{
    return kind == Kind::large ? 50.0 : 25.0;
}

std::array<BusyRingGeometry::Arc, 2> BusyRingGeometry::arcs(Kind kind) noexcept
{
    double c = center(kind);
    double r = radius(kind);
    return {{{c, c, r, 0.0, kArcSweep}, {c, c, r, std::numbers::pi, kArcSweep}}};
}

std::array<double, 2> BusyRingGeometry::secondArcStart(Kind kind) noexcept
{
    double c = center(kind);
    double r = radius(kind);
    // The leftmost point of the circle: (9, 25) for large and (4.5, 12.5) for mini.
    return {c + r * std::cos(std::numbers::pi), c + r * std::sin(std::numbers::pi)};
}

double BusyRingGeometry::easeInOut(double progress) noexcept
{
    if (progress <= 0.0)
        return 0.0;
    if (progress >= 1.0)
        return 1.0;
    // Solve x(t) = progress for t by bisection (x is monotonic), then take y(t).
    double low = 0.0, high = 1.0, t = progress;
    // Forty halvings narrow t to an interval of 2^-40. By symmetry, progress 0.5 ends at t = 0.5
    // and returns 0.5.
    for (int i = 0; i < 40; ++i) {
        t = (low + high) / 2.0;
        if (bezier(t, 0.42, 0.58) < progress)
            low = t;
        else
            high = t;
    }
    return bezier(t, 0.0, 1.0);
}

double BusyRingGeometry::rotation(Kind kind, double seconds) noexcept
{
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0.0))
        return 0.0;
    // Keeps only the fraction of the current turn: a quarter of the way through, large stands at
    // pi/2, while mini is still behind that because it starts slowly.
    double turn = std::fmod(seconds, kTurnSeconds) / kTurnSeconds;
    double eased = kind == Kind::large ? turn : easeInOut(turn);
    return eased * 2.0 * std::numbers::pi;
}

} // namespace Sorvane::App
