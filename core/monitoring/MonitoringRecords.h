#pragma once

// Value records that the monitoring clients keep and hand out by reference. They are plain data: whoever owns
// the client owns them, and a reader on another thread copies what it keeps.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Sorvane::Communication::Monitoring {

// Preset, profile and snapshot tables: number to name, in ascending number order.
using PresetTable = std::map<int, std::string>;
using ProfileTable = std::map<int, std::string>;

// Solo, mute or noise on a set of channels; bit n of a mask is channel index n of the channel-label table.
struct SpeakerFunctionState {
    int mode = 0;               // 0 solo, 1 mute, 2 noise (noise only on persistance units)
    std::uint64_t channels = 0; // channels the function applies to
    std::uint64_t available = 0; // every channel present in the unit's layout (or speaker set)

    bool operator==(const SpeakerFunctionState&) const = default;
};

// One downmix the unit offers. The telnet client fills id with the unit's downmix number and key with the name
// followed by that number; the persistance client fills id with the downmix's symbol, key with its uid and
// available with its "selectable" flag.
struct DownmixEntry {
    int id = 0;
    std::string name;
    std::string key;
    bool available = false;

    // The availability flag does not take part: a unit re-announcing a downmix as unselectable is the same entry.
    bool operator==(const DownmixEntry& other) const
    {
        return id == other.id && name == other.name && key == other.key;
    }
};

struct DownmixList {
    std::vector<DownmixEntry> entries;
    int current = -1; // index into entries, -1 for none

    bool operator==(const DownmixList&) const = default;
};

// One source, speaker set or mixbus output of a unit's monitoring section.
struct MonitoringEntity {
    std::string name;
    int position = -1;             // element position in the unit's list: the index every command uses
    std::uint64_t channelMask = 0; // channels of the channel-label table
    std::string uid;
    bool isMixbus = false;
    int mixbusPeer = -1;           // source: the destination it returns ("dest_mixbus"); output: "src_mixbus"
    float level = 0.0f;            // dB

    // Level, mixbus flags and peer are left out on purpose: a level change is not a change of the list.
    bool operator==(const MonitoringEntity& other) const
    {
        return position == other.position && channelMask == other.channelMask && name == other.name &&
               uid == other.uid;
    }
};

// A mixbus output (or one of the four control-surface cue outputs that mirror one).
struct MonitoringOutput : MonitoringEntity {
    bool isTalkbackTarget = false;
    bool isTalkback2Target = false;
    std::vector<int> routedSources; // positions of the sources routed to the output

    bool operator==(const MonitoringOutput& other) const
    {
        return static_cast<const MonitoringEntity&>(*this) == other;
    }
};

// Audio clock and decoder state. The telnet client keeps its initial value {master, "", -1, 0, false} as the
// decoder status and fills the sampling rate and sync fields from its state lines.
struct MonitoringAudioStatus {
    bool master = true;
    std::string syncSourceStatus;
    int samplingRate = -1;
    float latency = 0.0f;
    bool syncError = false;

    bool operator==(const MonitoringAudioStatus&) const = default;
};

} // namespace Sorvane::Communication::Monitoring
