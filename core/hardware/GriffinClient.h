#pragma once

#include <cstdint>

namespace Sorvane::Communication::Hardware::PowerMate {

// The rotary knob, found by its USB vendor and product ids. This build does not open the device yet.
class GriffinClient {
public:
    GriffinClient(std::uint16_t vendorId, std::uint16_t productId) noexcept
        : _vendorId(vendorId), _productId(productId)
    {
    }
    GriffinClient(const GriffinClient&) = delete;
    GriffinClient& operator=(const GriffinClient&) = delete;

    std::uint16_t vendorId() const noexcept { return _vendorId; }
    std::uint16_t productId() const noexcept { return _productId; }

private:
    std::uint16_t _vendorId;
    std::uint16_t _productId;
};

} // namespace Sorvane::Communication::Hardware::PowerMate
