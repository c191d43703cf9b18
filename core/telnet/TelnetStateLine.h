#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Sorvane::Communication::Telnet {

// One state line of the unit's monitoring protocol, decoded. Pure data: `parseTelnetStateLine` reads a line
// without touching any client state, so it is callable from any thread.
struct TelnetStateLine {
    enum class Kind {
        None,               // no row matched
        Mute,               // number
        Dim,                // number
        MetersIn,
        MetersOut,
        Bypass,             // number
        VolumeOffset,       // value
        Volume,             // value
        PresetOutputVolume, // value
        LabelsClear,
        Label,              // number, text
        ProfilesClear,
        SourcesChanged,
        SpeakersClear,
        DownmixesClear,
        ProfileName,        // number, text
        OptSource,          // number, text
        Speaker,            // number, text (quotes removed; may be empty)
        DownmixEntry,       // number, text
        Downmix,            // number
        DRC,                // number
        SpeakerFunction,    // number (mask: 64 unsigned bits), second (mode field)
        CurrentProfile,     // number
        CurrentPreset,      // number
        Source,             // number
        SamplingRate,       // number
        AudioSyncStatus,    // number
        StopRunning,
        StartRunning,
        AudioSync,          // flag: master
        BassManagement,     // number (state), second (frequency)
        RemappingMode,      // number: 0 to 4, -1 for a word the protocol does not have
        Optimization,       // number: bits 1, 2, 4, 8
        Srpid,              // number
        Idents,             // list
        NetStatusEth,       // flag: link up, second: DHCP field differs from "1", text: IP, text2: netmask
        NetStatusService,   // number: 1 service link up, 0 down, -1 no change
        Ok,
    };

    Kind kind = Kind::None;
    // A row's keyword matched but its fields did not parse (out of range, missing) and no later row took the line.
    bool malformed = false;
    long long number = 0;
    long long second = 0;
    double value = 0.0;
    bool flag = false;
    std::string text;
    std::string text2;
    std::vector<std::string> list;
};

// Decodes one line (without its line feed; a trailing carriage return is ignored). The first matching row wins.
TelnetStateLine parseTelnetStateLine(std::string_view line);

// The channel index of a speaker label, -1 for a label the protocol does not name.
int telnetSpeakerChannel(const std::string& label);

} // namespace Sorvane::Communication::Telnet
