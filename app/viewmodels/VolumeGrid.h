#pragma once

namespace Sorvane::App {

// The volume steps of the knob's buttons and of the Monitoring menu: the next point of the 0.5 dB grid above or
// below the volume, within -96 dB and the unit's maximum. Pure; any thread.
class VolumeGrid {
public:
    static constexpr float kStep = 0.5f;
    static constexpr float kMinimum = -96.0f;

    static float stepUp(float volume, float maximum) noexcept;
    static float stepDown(float volume, float maximum) noexcept;
};

} // namespace Sorvane::App
