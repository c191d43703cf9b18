#pragma once

namespace Sorvane::Platform {

// A timer that fires on the main thread until invalidated. Main thread only.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    // Stops the timer for good; its tick never runs again.
    virtual void invalidate() noexcept = 0;
    virtual bool isValid() const noexcept = 0;
};

} // namespace Sorvane::Platform
