#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SorvaneTest {

// What a fake unit serves, read from a JSON scenario file:
//   {"telnet": {"banner": "Welcome on Sorvane Vantorix (Version 3.2.1, ID 5243171)",
//               "state": ["MUTE 0", "VOLUME -20.0", ...]},         lines after "get_current_state"
//    "tree": {...},                                                  the object tree of the WebSocket side
//    "meters": {"rate": 25, "channels": [{"id": 0, "label": "L", "peak": -12.0, "rms": -18.0}, ...]}}
// Every part is optional; what is left out takes the defaults below, a unit with two presets and stereo meters.
struct FakeUnitScenario {
    struct MeterChannel {
        int id = 0;
        std::uint32_t labelMask = 0; // one bit of the channel-label table ("L" is bit 0)
        double peakDb = -12.0;
        double rmsDb = -18.0;
    };

    std::string banner;
    std::vector<std::string> telnetState;
    std::string tree; // JSON text
    int metersRate = 25;
    std::vector<MeterChannel> meters;

    static FakeUnitScenario defaults();
    // Throws std::invalid_argument with the reason when the text is no scenario.
    static FakeUnitScenario parse(const std::string& text);
    // The mask of a channel's abbreviation ("L", "R", "C", "LFE", "Ls", "Rs"); 0 for another text.
    static std::uint32_t maskOf(const std::string& label);
};

} // namespace SorvaneTest
