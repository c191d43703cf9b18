#include "viewmodels/VolumeGrid.h"

#include <algorithm>
#include <cmath>

namespace Sorvane::App {

namespace {

// A volume the unit reports within this much of a grid point counts as on it, so float noise never skips a step.
constexpr float kSlack = 1e-3f;

float clamped(float volume, float maximum) noexcept
{
    float top = std::max(maximum, VolumeGrid::kMinimum);
    return std::clamp(volume, VolumeGrid::kMinimum, top);
}

} // namespace

float VolumeGrid::stepUp(float volume, float maximum) noexcept
{
    if (std::isnan(volume))
        return kMinimum;
    float point = std::floor(volume / kStep + kSlack) * kStep;
    return clamped(point + kStep, maximum);
}

float VolumeGrid::stepDown(float volume, float maximum) noexcept
{
    if (std::isnan(volume))
        return kMinimum;
    float point = std::ceil(volume / kStep - kSlack) * kStep;
    return clamped(point - kStep, maximum);
}

} // namespace Sorvane::App
