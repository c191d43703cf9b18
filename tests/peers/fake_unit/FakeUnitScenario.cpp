/*
 * Builds the data a fake unit serves, either wholly from built-in values or from a JSON text laid
 * over them. Parsing starts from a full default scenario and overwrites just the parts the text
 * names, so a caller gets a complete scenario or an exception. Whatever is wrong with the text,
 * syntax, type or range, is reported as std::invalid_argument. Channel labels become bit masks on
 * the way, for the defaults and for parsed channels alike.
 */
#include "FakeUnitScenario.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace SorvaneTest {

namespace {

// The volume of -24, the mute state, the two preset names and the current preset 2 also stand in
// the telnet lines in defaults(). Change both together, or the two sides describe different units.
const char* const kTree = R"({
  "config": {"setup": {"is_monitoring_based_machine": true}, "product_id": 5242881, "release": "4.1.0",
             "idents": ["kx4"]},
  "io": {"audio_status": {"master": true}, "midi_remote": {"avid_select_main_monitor": 0}},
  "vantorix": {"volume": {"volume": -24, "mute": false, "dim": false, "bypass": false},
               "preset": {"available": [{"id": 1, "fullname": "Movie"}, {"id": 2, "fullname": "Music Mix"}],
                          "current": {"id": 2}}},
  "monitoring": {"remote": {"b_eucon_status": false},
                 "control": {"main_destination": 0, "b_talkback_active": false},
                 "entities": {"source": [], "destination": [], "routes": []},
                 "speaker_functions": {"format": 3}, "drc": {"enable": false}, "downmix": {"available": []},
                 "preset": {"available": [], "current": {"id": 0}}}
})";

} // namespace

// The bit is the label's position in the table: "LFE" is at index 3, so its mask is 1 << 3 = 8.
// The match is exact, so "LS" gives 0.
std::uint32_t FakeUnitScenario::maskOf(const std::string& label)
{
    const char* const labels[] = {"L", "R", "C", "LFE", "Ls", "Rs"};
    for (std::uint32_t i = 0; i < 6; ++i) {
        if (label == labels[i])
            return 1u << i;
    }
    return 0;
}

FakeUnitScenario FakeUnitScenario::defaults()
{
    FakeUnitScenario scenario;
    scenario.banner = "Welcome on Sorvane Vantorix (Version 3.2.1, ID 5243171)";
    scenario.telnetState = {"IDENTS kx4",       "MUTE 0",           "VOLUME -24.0", "LABELS_CLEAR",
                            "LABEL 1: Movie",    "LABEL 2: Music Mix", "CURRENT_PRESET 2", "OK"};
    scenario.tree = kTree;
    scenario.meters = {{0, maskOf("L"), -12.0, -18.0}, {1, maskOf("R"), -14.0, -20.0}};
    return scenario;
}

FakeUnitScenario FakeUnitScenario::parse(const std::string& text)
{
    // With exceptions switched off, a syntax error yields a discarded value, which is no object
    // either; broken text and a plain array therefore meet the same refusal.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        throw std::invalid_argument("a scenario is one JSON object");
    FakeUnitScenario scenario = defaults();
    try {
        if (json.contains("telnet")) {
            const auto& telnet = json.at("telnet");
            if (telnet.contains("banner"))
                scenario.banner = telnet.at("banner").get<std::string>();
            if (telnet.contains("state"))
                scenario.telnetState = telnet.at("state").get<std::vector<std::string>>();
        }
        if (json.contains("tree")) {
            if (!json.at("tree").is_object())
                throw std::invalid_argument("\"tree\" is an object");
            // The tree is replaced as a whole, not merged with the default one, and is kept as
            // text.
            scenario.tree = json.at("tree").dump();
        }
        if (json.contains("meters")) {
            const auto& meters = json.at("meters");
            scenario.metersRate = meters.value("rate", 25);
            if (scenario.metersRate < 1 || scenario.metersRate > 100)
                throw std::invalid_argument("\"rate\" is 1 to 100 datagrams a second");
            if (meters.contains("channels")) {
                // A given list replaces the default stereo pair. An empty list leaves no channels
                // at all, while a missing one keeps the pair.
                scenario.meters.clear();
                for (const auto& channel : meters.at("channels")) {
                    MeterChannel made;
                    // Only "id" is required, as at() throws without it; a missing or unknown label
                    // gives mask 0.
                    made.id = channel.at("id").get<int>();
                    made.labelMask = maskOf(channel.value("label", std::string()));
                    made.peakDb = channel.value("peak", -12.0);
                    made.rmsDb = channel.value("rms", -18.0);
                    scenario.meters.push_back(made);
                }
            }
        }
    } catch (const nlohmann::json::exception& error) {
        // The library's exceptions do not derive from std::invalid_argument, so they are
        // translated here. Those thrown above for "tree" and "rate" pass this handler untouched.
        throw std::invalid_argument(std::string("the scenario does not read: ") + error.what());
    }
    return scenario;
}

} // namespace SorvaneTest
