#pragma once

#include <cstdint>
#include <functional>

namespace Sorvane::Communication::Hardware::PowerMate {

// What the knob client needs of the system's input devices: the knob found by its USB ids and watched as it comes
// and goes, its input as two-byte reports, and its light.
//
// A report: byte 0 is the button (1 pressed, 0 released), byte 1 the rotation steps since the last report as
// the knob counts them (1 to 15 up, 255 down by one, 16 and above down by 256 minus the value).
//
// Threads: start and stop from any thread but the callbacks' (stop never from a callback); setLed and isConnected
// from any thread. The callbacks run on the backend's thread, one at a time, and none runs once stop returned.
class KnobBackend {
public:
    struct Handlers {
        std::function<void()> connected;
        std::function<void()> removed;
        std::function<void(std::uint8_t button, std::uint8_t rotation)> report;
    };

    virtual ~KnobBackend() = default;

    // Starts watching; a knob attached now is reported as connected. False when nothing can be watched.
    virtual bool start(std::uint16_t vendorId, std::uint16_t productId, Handlers handlers) = 0;
    virtual void stop() = 0;
    // The light's steady brightness: off for muted, half otherwise. False without a knob.
    virtual bool setLed(bool muted) = 0;
    virtual bool isConnected() const = 0;
};

} // namespace Sorvane::Communication::Hardware::PowerMate
