#pragma once

#include <cstdint>
#include <string>

namespace Sorvane::App {

// One channel's meter reading as the screens draw it.
struct AudioMeters {
    std::int32_t channel_id = 0;
    float peak_db = 0.0f;
    float peak_max_db = 0.0f;
    float rms_db = 0.0f;
    std::string label;

    bool operator==(const AudioMeters&) const = default;
};

} // namespace Sorvane::App
